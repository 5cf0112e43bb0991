/*
 * Shows a table model as a grid with sorting, filters, a record navigator and a text for when it
 * is empty. Rows pass from the source model through m_filter to m_view, so there are two row
 * numbers: a record index counts the rows as shown, a source row counts them in the model, and the
 * grid's signals carry source rows. The constructor connects the header, the filter and the
 * selection to the methods that report the focus, refresh the navigator and fit the row heights.
 * Column widths and visibility are kept in the grid and applied again when the source or the font
 * changes.
 */
#include "platform/ui/DataGrid.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/ui/DataGridColumnFilter.h"
#include "platform/ui/DataGridFilterModel.h"
#include "platform/ui/DataGridHeader.h"

namespace
{
    constexpr int minimumColumnWidth = 26;

    /** Bold text on the selected row; icon-only columns draw their icon centred and no text. */
    class DataGridDelegate final : public QStyledItemDelegate
    {
    public:
        DataGridDelegate(const DataGrid* grid, QObject* parent)
            : QStyledItemDelegate(parent)
            , m_grid(grid)
        {
        }

    protected:
        void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
        {
            // The base fills in the model's data first; what follows overrides parts of it and
            // would be lost the other way round.
            QStyledItemDelegate::initStyleOption(option, index);
            if (option->state & QStyle::State_Selected) {
                option->font.setFamily(QStringLiteral("Tahoma"));
                option->font.setBold(true);
            }
            const auto* filter = qobject_cast<const QSortFilterProxyModel*>(index.model());
            // Column kinds are stored by source column, while the view hands over an index of the
            // filter model, so it is mapped back first.
            const int column = filter ? filter->mapToSource(index).column() : index.column();
            if (m_grid->columnKind(column) == DataGrid::ColumnKind::IconOnly) {
                option->text.clear();
                // Clearing the text is not enough: without this flag gone, the style may still lay
                // out room for text and the icon would not be centred.
                option->features &= ~QStyleOptionViewItem::HasDisplay;
                option->decorationPosition = QStyleOptionViewItem::Top;
                option->decorationAlignment = Qt::AlignCenter;
            }
        }

    private:
        const DataGrid* m_grid;
    };

    /** The row indicator: an arrow beside the focused row. */
    class RowIndicator final : public QHeaderView
    {
    public:
        explicit RowIndicator(QWidget* parent)
            : QHeaderView(Qt::Vertical, parent)
        {
            setSectionsClickable(false);
            setHighlightSections(false);
            setDefaultSectionSize(24);
            setMinimumSectionSize(20);
            setFixedWidth(14);
            setSectionResizeMode(QHeaderView::Interactive);
        }

    protected:
        void paintSection(QPainter* painter, const QRect& rect, int logical) const override
        {
            // The pen and the render hint are changed below, and the painter is shared with the
            // sections drawn next.
            painter->save();
            painter->fillRect(rect, palette().button());
            painter->setPen(palette().mid().color());
            painter->drawLine(rect.bottomLeft(), rect.bottomRight());
            // The header is a child of the table it belongs to. Its row numbers are those of the
            // filter model, as are the current index's, so they compare directly.
            const QAbstractItemView* table = qobject_cast<const QAbstractItemView*>(parentWidget());
            if (table && table->currentIndex().isValid() && table->currentIndex().row() == logical) {
                QPainterPath arrow;
                const QPointF c = QRectF(rect).center();
                arrow.moveTo(c.x() - 3, c.y() - 4);
                arrow.lineTo(c.x() + 3, c.y());
                arrow.lineTo(c.x() - 3, c.y() + 4);
                arrow.closeSubpath();
                painter->setRenderHint(QPainter::Antialiasing);
                painter->fillPath(arrow, palette().buttonText());
            }
            painter->restore();
        }
    };
} // namespace

/** The table itself, which draws the empty text over an empty view. */
class DataGridView final : public QTableView
{
public:
    DataGridView(DataGrid* grid, QWidget* parent)
        : QTableView(parent)
        , m_grid(grid)
    {
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The table paints first, or its background would cover the text.
        QTableView::paintEvent(event);
        // While a new source is awaited the grid is empty, but no one knows yet whether it has rows.
        if (model() && model()->rowCount() == 0 && !m_grid->isUpdating() && !m_grid->emptyText().isEmpty()) {
            QPainter painter(viewport());
            painter.setPen(palette().color(QPalette::PlaceholderText));
            // The text is centred in a band three lines high at the top of the viewport, not in
            // the whole of it.
            const QRect area(0, 0, viewport()->width(), 3 * fontMetrics().height());
            painter.drawText(area, Qt::AlignCenter, m_grid->emptyText());
        }
    }

    void contextMenuEvent(QContextMenuEvent* event) override
    {
        const QModelIndex index = indexAt(event->pos());
        int row = -1;
        // A click on a row focuses it before the signal goes out, so a menu opened in answer acts
        // on that row. A click beside the rows leaves the focus alone and reports row -1.
        if (index.isValid()) {
            setCurrentIndex(index);
            row = m_grid->sourceRowAt(index.row());
        }
        emit m_grid->popupRequested(event->globalPos(), row, false);
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        QTableView::mouseDoubleClickEvent(event);
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid() && event->button() == Qt::LeftButton) {
            // The cast relies on the grid having given this view its filter model, which it does
            // in its constructor.
            const auto* filter = static_cast<QSortFilterProxyModel*>(model());
            emit m_grid->cellDoubleClicked(
                m_grid->sourceRowAt(index.row()), filter->mapToSource(index).column(), false);
        }
    }

private:
    DataGrid* m_grid;
};

DataGrid::DataGrid(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_filter = new DataGridFilterModel(this);
    m_view = new DataGridView(this, this);
    m_view->setObjectName(QStringLiteral("gridView"));
    m_header = new DataGridHeader(m_view);
    m_view->setHorizontalHeader(m_header);
    m_view->setVerticalHeader(new RowIndicator(m_view));
    // Setting the model gives the view its selection model, so this must come before the
    // connection to selectionModel() below.
    m_view->setModel(m_filter);
    m_view->setItemDelegate(new DataGridDelegate(this, m_view));
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setSortingEnabled(true);
    // Enabling sorting sorts at once by the header's current column; column -1 puts the rows back
    // in the source's order.
    m_view->sortByColumn(-1, Qt::AscendingOrder);
    m_view->setWordWrap(true);
    m_view->setIconSize(QSize(24, 24));
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_header->setStretchLastSection(false);
    layout->addWidget(m_view, 1);

    auto* navigator = new QWidget(this);
    navigator->setObjectName(QStringLiteral("navigator"));
    auto* navLayout = new QHBoxLayout(navigator);
    navLayout->setContentsMargins(4, 2, 4, 2);
    // move takes the focused record index and the record count and returns the wanted index, which
    // may lie out of range.
    const auto addButton = [this, navigator, navLayout](const QString& text, const QString& name, auto move) {
        auto* button = new QToolButton(navigator);
        button->setText(text);
        button->setObjectName(name);
        button->setAutoRaise(true);
        navLayout->addWidget(button);
        connect(button, &QToolButton::clicked, this, [this, move] {
            const int count = recordCount();
            if (count == 0) {
                return;
            }
            // Clamped to the existing records: with 5 records, next on index 4 asks for 5 and
            // stays on 4. With no focus the index is -1, so both next and prior lead to 0.
            const int target = qBound(0, move(focusedRecordIndex(), count), count - 1);
            // The current column is kept; with no current cell it is -1 and becomes 0.
            m_view->setCurrentIndex(m_filter->index(target, qMax(0, m_view->currentIndex().column())));
        });
    };
    addButton(QStringLiteral("|◀"), QStringLiteral("navFirst"), [](int, int) { return 0; });
    addButton(QStringLiteral("◀"), QStringLiteral("navPrior"), [](int at, int) { return at - 1; });
    addButton(QStringLiteral("▶"), QStringLiteral("navNext"), [](int at, int) { return at + 1; });
    addButton(QStringLiteral("▶|"), QStringLiteral("navLast"), [](int, int count) { return count - 1; });
    m_navigatorText = new QLabel(navigator);
    m_navigatorText->setObjectName(QStringLiteral("navigatorText"));
    navLayout->addWidget(m_navigatorText);
    navLayout->addStretch(1);
    layout->addWidget(navigator);

    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { focusChanged(); });
    connect(m_filter, &QAbstractItemModel::modelReset, this, [this] { sourceReset(); });
    // Sorting can move the focused row to another record index while its source row stays the
    // same: the navigator and the arrow are refreshed, but no focus change is emitted.
    connect(m_filter, &QAbstractItemModel::layoutChanged, this, [this] {
        focusChanged();
        scheduleRowHeights();
    });
    connect(m_filter, &QAbstractItemModel::rowsInserted, this, [this] {
        updateNavigator();
        scheduleRowHeights();
    });
    // Removed rows may include the focused one, so the focus is compared again, not just the
    // count.
    connect(m_filter, &QAbstractItemModel::rowsRemoved, this, [this] { focusChanged(); });
    connect(m_filter, &QAbstractItemModel::dataChanged, this, [this] { scheduleRowHeights(); });
    // Texts wrap, so another column width can mean other row heights.
    connect(m_header, &QHeaderView::sectionResized, this, [this] { scheduleRowHeights(); });
    connect(m_header, &DataGridHeader::filterRowTextChanged, this, [this](int column, const QString& text) {
        m_filter->setFilterRowText(column, text);
    });
    connect(m_header, &DataGridHeader::filterButtonClicked, this, [this](int column) { openColumnFilter(column); });
    // The filter row is not a record: its events carry source row -1 and true as the last
    // argument.
    connect(m_header, &DataGridHeader::filterRowDoubleClicked, this, [this](int column) {
        emit cellDoubleClicked(-1, column, true);
    });
    connect(m_header, &DataGridHeader::filterRowContextMenu, this, [this](int, const QPoint& pos) {
        emit popupRequested(pos, -1, true);
    });
    // m_focusedSource is not changed, since the table keeps its current row while the filter row
    // has the keyboard.
    connect(m_header, &DataGridHeader::filterRowFocused, this, [this] {
        emit focusedRecordChanged(m_focusedSource, -1, true);
    });
    updateNavigator();
}

DataGrid::~DataGrid() = default;

void DataGrid::setDataSource(QAbstractItemModel* source)
{
    // The filter's own model is compared as well, so the shortcut is taken only while the filter
    // really holds this source.
    if (source == m_source && source == m_filter->sourceModel()) {
        return;
    }
    m_source = source;
    m_filter->setSourceModel(source);
    applyColumns();
    sourceReset();
}

void DataGrid::beginUpdate()
{
    // Calls may be nested; the grid counts as updating until the outermost endUpdate().
    ++m_updateDepth;
}

void DataGrid::endUpdate()
{
    // A call without its beginUpdate() is ignored, so the depth does not go negative.
    if (m_updateDepth == 0) {
        return;
    }
    // Row height passes that came due during the update did nothing, and the empty text was held
    // back; both are caught up on here.
    if (--m_updateDepth == 0) {
        m_view->viewport()->update();
        scheduleRowHeights();
    }
}

void DataGrid::setColumnCaption(int column, const QString& caption)
{
    m_captions.insert(column, caption);
    m_filter->setCaption(column, caption);
}

void DataGrid::setColumnDesignWidth(int column, int width)
{
    // The design width is stored unscaled, so a later font change can scale it afresh without
    // adding up rounding errors.
    m_widths.insert(column, width);
    applyColumns();
}

void DataGrid::setColumnVisible(int column, bool visible)
{
    m_visible.insert(column, visible);
    applyColumns();
}

void DataGrid::setColumnKind(int column, ColumnKind kind)
{
    m_kinds.insert(column, kind);
    // The filter is told both ways, so a column changed from DateTime to another kind stops being
    // treated as a date.
    m_filter->setDateColumn(column, kind == ColumnKind::DateTime);
    m_view->viewport()->update();
}

void DataGrid::setEmptyText(const QString& text)
{
    m_emptyText = text;
    m_view->viewport()->update();
}

void DataGrid::setNavigatorFormat(const QString& format)
{
    m_navigatorFormat = format;
    updateNavigator();
}

QString DataGrid::navigatorText() const
{
    QString text = m_navigatorFormat;
    // Record indices count from 0 and the text from 1: index 2 of 12 records gives 3 and 12, and
    // no focus, index -1, gives 0.
    text.replace(QStringLiteral("[RecordIndex]"), QString::number(focusedRecordIndex() + 1));
    text.replace(QStringLiteral("[RecordCount]"), QString::number(recordCount()));
    return text;
}

void DataGrid::setFilterRowVisible(bool visible)
{
    m_header->setFilterRowVisible(visible);
}

void DataGrid::setFilterRowText(int column, const QString& text)
{
    if (QLineEdit* editor = m_header->filterEditor(column)) {
        editor->setText(text); // the editor's change applies it
    } else {
        m_filter->setFilterRowText(column, text);
    }
}

QString DataGrid::filterRowText(int column) const
{
    return m_filter->filterRowText(column);
}

DataGridColumnFilter* DataGrid::openColumnFilter(int column)
{
    auto* popup = new DataGridColumnFilter(m_filter, column, this);
    connect(popup, &DataGridColumnFilter::applied, m_header, &DataGridHeader::setColumnFiltered);
    // The popup's top is the viewport's, just under the header, and its left is the column's,
    // which follows horizontal scrolling.
    QPoint at = m_view->viewport()->mapToGlobal(QPoint(0, 0));
    at.setX(m_header->mapToGlobal(QPoint(m_header->sectionViewportPosition(column), 0)).x());
    if (const QScreen* screen = QApplication::screenAt(at)) {
        // Moved left when it would pass the screen's right edge: with that edge at 1919 and a
        // popup 300 wide, x is at most 1619. A point on no screen is left as it is.
        at.setX(qMin(at.x(), screen->availableGeometry().right() - popup->width()));
    }
    popup->move(at);
    popup->show();
    return popup;
}

void DataGrid::clearFilters()
{
    for (int column = 0; column < m_header->count(); ++column) {
        if (QLineEdit* editor = m_header->filterEditor(column)) {
            // With its signals on, each cleared editor would apply its own change to the filter;
            // blocked, all filters go in the single call after the loop.
            QSignalBlocker block(editor);
            editor->clear();
        }
        m_header->setColumnFiltered(column, false);
    }
    m_filter->clearAllFilters();
}

int DataGrid::recordCount() const
{
    return m_filter->rowCount();
}

int DataGrid::focusedRecordIndex() const
{
    const QModelIndex current = m_view->currentIndex();
    return current.isValid() ? current.row() : -1;
}

int DataGrid::focusedSourceRow() const
{
    return sourceRowAt(focusedRecordIndex());
}

void DataGrid::setFocusedSourceRow(int row)
{
    // A negative row clears the focus. So does a row that the filters hide, because it maps to an
    // invalid index below.
    if (!m_filter->sourceModel() || row < 0) {
        m_view->setCurrentIndex(QModelIndex());
        return;
    }
    const QModelIndex index = m_filter->mapFromSource(m_filter->sourceModel()->index(row, 0));
    m_view->setCurrentIndex(index);
}

int DataGrid::sourceRowAt(int recordIndex) const
{
    // The range check lets callers pass -1 for no focus and get -1 back.
    if (recordIndex < 0 || recordIndex >= m_filter->rowCount()) {
        return -1;
    }
    // With three source rows shown in reverse order, record 0 is source row 2.
    return m_filter->mapToSource(m_filter->index(recordIndex, 0)).row();
}

void DataGrid::setSkinName(const QString& name)
{
    // Under the skins' application style sheet, a sheet of the grid's own cuts its children off
    // from the font they have from the window, and taking the sheet away does not give it back: the
    // grid's sheet names that font from the first one on.
    if (!m_sheetFont) {
        m_sheetFont = font();
    }
    // pixelSize() is -1 for a font set in points, so the rule uses the unit the font was set in.
    const QString fontRule =
        QStringLiteral("* { font-family: \"%1\"; font-size: %2; }")
            .arg(m_sheetFont->family(),
                 m_sheetFont->pixelSize() > 0 ? QStringLiteral("%1px").arg(m_sheetFont->pixelSize())
                                              : QStringLiteral("%1pt").arg(m_sheetFont->pointSizeF()));
    m_skinName = name;
    if (name == QLatin1String("DevexpressStyle")) {
        QPalette plain(QColor(240, 240, 240));
        plain.setColor(QPalette::Base, Qt::white);
        plain.setColor(QPalette::AlternateBase, QColor(245, 245, 245));
        plain.setColor(QPalette::Text, Qt::black);
        plain.setColor(QPalette::WindowText, Qt::black);
        plain.setColor(QPalette::ButtonText, Qt::black);
        plain.setColor(QPalette::Highlight, QColor(51, 153, 255));
        plain.setColor(QPalette::HighlightedText, Qt::white);
        // The palette serves the parts that paint from it themselves, such as the row indicator
        // and the empty text; the style sheet below covers the cells and the header sections.
        setPalette(plain);
        setStyleSheet(fontRule
                      + QStringLiteral("QTableView { background: white; color: black; gridline-color: #d4d4d4; }"
                                       "QHeaderView::section { background: #f0f0f0; color: black; }"));
    } else {
        // Undoes the other branch: with an empty palette and the attribute cleared, the grid no
        // longer counts as having colours of its own.
        setPalette(QPalette());
        setAttribute(Qt::WA_SetPalette, false);
        setStyleSheet(fontRule);
    }
}

QTableView* DataGrid::view() const
{
    return m_view;
}

void DataGrid::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The column width scale is measured in the grid's font, so the widths must follow it.
    if (event->type() == QEvent::FontChange) {
        applyColumns();
    }
}

double DataGrid::columnWidthScale() const
{
    // The design widths were laid out for Tahoma at 14 pixels, in which this sample (the digits and
    // the Turkish letters of both cases) is 517 pixels wide.
    const QString sample = QStringLiteral("0123456789 abcçdefgğhıijklmnoöprsştuüvyz ABCÇDEFGĞHIİJKLMNOÖPRSŞTUÜVYZ");
    // A font in which the sample is 1034 pixels wide gives 2.0, and a design width of 80 becomes
    // 160.
    return QFontMetricsF(font()).horizontalAdvance(sample) / 517.0;
}

void DataGrid::applyColumns()
{
    const double scale = columnWidthScale();
    const int columns = m_filter->columnCount();
    for (int column = 0; column < columns; ++column) {
        // A column is visible unless it was hidden explicitly, and one without a design width
        // keeps the width it has in the view.
        m_view->setColumnHidden(column, !m_visible.value(column, true));
        if (m_widths.contains(column)) {
            // The minimum applies after scaling: a design width of 20 at a scale of 1.0 gives 26.
            m_view->setColumnWidth(column, qMax(minimumColumnWidth, qRound(m_widths.value(column) * scale)));
        }
    }
}

void DataGrid::scheduleRowHeights()
{
    // Many changes in one turn of the event loop, such as one resize per column, lead to a single
    // pass over the rows.
    if (m_rowHeightsPending) {
        return;
    }
    m_rowHeightsPending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the resizing, so a change that the pass itself causes can schedule
        // another. During an update the pass is skipped, and endUpdate() schedules a new one.
        m_rowHeightsPending = false;
        if (m_updateDepth == 0) {
            m_view->resizeRowsToContents();
        }
    });
}

void DataGrid::updateNavigator()
{
    m_navigatorText->setText(navigatorText());
}

void DataGrid::focusChanged(bool always)
{
    const int current = focusedSourceRow();
    const int previous = m_focusedSource;
    // Stored before the signal goes out, so a handler that moves the focus again compares with the
    // new row, not the old one.
    m_focusedSource = current;
    // The arrow is painted by the vertical header, which is repainted here so that it leaves the
    // old row and appears at the new one.
    m_view->verticalHeader()->viewport()->update();
    updateNavigator();
    if (always || current != previous) {
        emit focusedRecordChanged(previous, current, false);
    }
}

void DataGrid::sourceReset()
{
    applyColumns();
    // A new set of rows starts on its first row, as the table does.
    if (m_filter->rowCount() > 0) {
        // Without the block, the move to the first row would already report a focus change through
        // currentRowChanged, and focusChanged() below would report it again.
        QSignalBlocker block(m_view->selectionModel());
        m_view->setCurrentIndex(m_filter->index(0, 0));
    }
    // The rows are new even when the focused row's number is not.
    focusChanged(true);
    scheduleRowHeights();
}
