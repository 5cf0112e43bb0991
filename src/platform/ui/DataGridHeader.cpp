/*
 * Lays a text editor and a small button over each header section and reports their use through
 * signals that carry the logical column index. Changes in the number, size or order of the
 * sections, and in the filter row's visibility, all end in placeEditors(), which works out the
 * positions afresh. The two lists run in parallel by logical index, so entry i of both belongs to
 * column i wherever that column stands on screen. Mouse and focus events of the editors arrive
 * through eventFilter(), which finds the column by comparing pointers.
 */
#include "platform/ui/DataGridHeader.h"

#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

namespace
{
    constexpr int editorMargin = 1;
    constexpr int buttonWidth = 16;
} // namespace

DataGridHeader::DataGridHeader(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    setSortIndicatorShown(true);
    // The header gets its sections from a model, so the editors are created when the count changes
    // and not in this constructor.
    connect(this, &QHeaderView::sectionCountChanged, this, [this] { rebuildEditors(); });
    connect(this, &QHeaderView::sectionResized, this, [this] { placeEditors(); });
    connect(this, &QHeaderView::sectionMoved, this, [this] { placeEditors(); });
}

QLineEdit* DataGridHeader::filterEditor(int logical) const
{
    return logical >= 0 && logical < m_editors.size() ? m_editors.at(logical).data() : nullptr;
}

QToolButton* DataGridHeader::filterButton(int logical) const
{
    return logical >= 0 && logical < m_buttons.size() ? m_buttons.at(logical).data() : nullptr;
}

void DataGridHeader::setFilterRowVisible(bool visible)
{
    // placeEditors() and sizeHint() both read this flag, so it has to change before either is
    // used.
    m_filterRowVisible = visible;
    updateGeometry();
    placeEditors();
}

void DataGridHeader::setColumnFiltered(int logical, bool filtered)
{
    if (QToolButton* button = filterButton(logical)) {
        button->setProperty("filtered", filtered);
        button->setText(filtered ? QStringLiteral("▼•") : QStringLiteral("▼"));
    }
}

int DataGridHeader::captionHeight() const
{
    // Names the base class on purpose: the overridden sizeHint() would add the filter row's height
    // while that row is shown.
    return QHeaderView::sizeHint().height();
}

QSize DataGridHeader::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    if (m_filterRowVisible) {
        // A throwaway editor gives the height that the current style and font ask for. With
        // captions of 24 pixels and an editor of 22 the header becomes 24 + 22 + 2 = 48 high, and
        // placeEditors() takes the same parts off again.
        QLineEdit probe;
        size.setHeight(size.height() + probe.sizeHint().height() + 2 * editorMargin);
    }
    return size;
}

void DataGridHeader::paintSection(QPainter* painter, const QRect& rect, int logical) const
{
    QRect caption = rect;
    caption.setHeight(captionHeight());
    // The base class draws the caption in the narrowed rectangle, which keeps its text clear of
    // the button. In a section spanning x 0 to 99 the caption ends at 83 and the strip filled
    // below covers 84 to 99.
    caption.setRight(caption.right() - buttonWidth);
    painter->save();
    QHeaderView::paintSection(painter, caption, logical);
    painter->restore();
    // The strip behind the button and under the captions belongs to the same section.
    QRect rest = rect;
    rest.setTop(caption.top());
    rest.setLeft(caption.right() + 1);
    rest.setHeight(caption.height());
    painter->fillRect(rest, palette().button());
}

void DataGridHeader::updateGeometries()
{
    QHeaderView::updateGeometries();
    placeEditors();
}

void DataGridHeader::rebuildEditors()
{
    // Editors are kept when the columns go (a detached source): their texts still filter when it comes back.
    const int sections = count();
    // The lists only grow: going from 5 columns to 3 leaves editors 3 and 4 hidden, and going back
    // to 5 creates nothing.
    while (m_editors.size() < sections) {
        const int logical = int(m_editors.size());
        // On the viewport, which the header scrolls sideways with the cells: its children move with it.
        auto* editor = new QLineEdit(viewport());
        editor->setObjectName(QStringLiteral("filterRow%1").arg(logical));
        editor->setClearButtonEnabled(true);
        // With this policy a right press reaches the editor as a plain mouse event, which
        // eventFilter() turns into filterRowContextMenu.
        editor->setContextMenuPolicy(Qt::PreventContextMenu);
        editor->installEventFilter(this);
        connect(editor, &QLineEdit::textChanged, this, [this, editor](const QString& text) {
            const int index = logicalOf(editor);
            if (index >= 0) {
                emit filterRowTextChanged(index, text);
            }
        });
        m_editors.append(editor);

        auto* button = new QToolButton(viewport());
        button->setObjectName(QStringLiteral("columnFilter%1").arg(logical));
        button->setAutoRaise(true);
        button->setText(QStringLiteral("▼"));
        // A child without a cursor of its own shows the one around it, which the header changes
        // near a section's edge for resizing.
        button->setCursor(Qt::ArrowCursor);
        connect(button, &QToolButton::clicked, this, [this, button] {
            const int index = int(m_buttons.indexOf(button));
            if (index >= 0) {
                emit filterButtonClicked(index);
            }
        });
        m_buttons.append(button);
    }
    placeEditors();
}

void DataGridHeader::placeEditors()
{
    const int top = captionHeight();
    // The reverse of the sum in sizeHint(): 48 - 24 - 2 gives the editor its 22 pixels back.
    const int height = m_filterRowVisible ? sizeHint().height() - top - 2 * editorMargin : 0;
    for (int logical = 0; logical < m_editors.size(); ++logical) {
        QLineEdit* editor = m_editors.at(logical);
        QToolButton* button = m_buttons.at(logical);
        // The lists hold guarded pointers, which turn null if a widget is destroyed elsewhere.
        if (!editor || !button) {
            continue;
        }
        // Editors beyond the present column count are kept but hidden, as are those of hidden or
        // zero-width sections.
        const bool shown = logical < count() && !isSectionHidden(logical) && sectionSize(logical) > 0;
        const int x = sectionViewportPosition(logical);
        const int width = sectionSize(logical);
        // A section at x 100 and 80 wide gets its editor at 101, 78 wide, and its button at 164.
        // The lower bound of 0 matters for a section of 1 pixel, where the margins would make the
        // width negative.
        editor->setGeometry(x + editorMargin, top + editorMargin, qMax(0, width - 2 * editorMargin), height);
        editor->setVisible(shown && m_filterRowVisible);
        button->setGeometry(x + width - buttonWidth, 0, buttonWidth, top);
        button->setVisible(shown);
    }
}

int DataGridHeader::logicalOf(QObject* editor) const
{
    for (int i = 0; i < m_editors.size(); ++i) {
        if (m_editors.at(i) == editor) {
            return i;
        }
    }
    return -1;
}

bool DataGridHeader::eventFilter(QObject* watched, QEvent* event)
{
    // An object that is not one of the editors gives -1 and goes straight to the base class.
    const int logical = logicalOf(watched);
    if (logical >= 0) {
        switch (event->type()) {
        case QEvent::MouseButtonDblClick:
            emit filterRowDoubleClicked(logical);
            break;
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::RightButton) {
                emit filterRowContextMenu(logical, mouse->globalPosition().toPoint());
                // Swallows the right press, so the editor itself never handles it; the other
                // events are only reported and still reach the editor.
                return true;
            }
            break;
        }
        case QEvent::FocusIn:
            emit filterRowFocused();
            break;
        default:
            break;
        }
    }
    return QHeaderView::eventFilter(watched, event);
}
