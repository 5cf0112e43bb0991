/*
 * Places a caption label and an editor in one box and keeps the left captions of a window equally
 * wide. The public constructors forward to the private one, which builds the box. After that a new
 * caption, a font change or the item's showing leads to alignCaptions(), which measures the whole
 * window and not just this item.
 */
#include "app/LayoutItem.h"

#include <algorithm>

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>

#include "app/CaptionMarkup.h"
#include "app/MainWindowDesign.h"

LayoutItem::LayoutItem(const QString& caption, QWidget* editor, bool wide, QWidget* parent)
    : LayoutItem(caption, editor, CaptionPlace::Left, wide, parent)
{
}

LayoutItem::LayoutItem(const QString& caption, QWidget* editor, CaptionPlace place, QWidget* parent)
    : LayoutItem(caption, editor, place, true, parent)
{
}

LayoutItem::LayoutItem(const QString& caption, QWidget* editor, CaptionPlace place, bool wide, QWidget* parent)
    : QWidget(parent)
    , m_place(place)
{
    auto* box = new QBoxLayout(place == CaptionPlace::Left ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, this);
    box->setContentsMargins(0, 0, 0, 0);
    if (place == CaptionPlace::Above) {
        box->setSpacing(1);
    }
    m_label = new QLabel(this);
    m_label->setTextFormat(Qt::RichText);
    m_label->setBuddy(editor);
    box->addWidget(m_label);
    editor->setParent(this);
    if (place == CaptionPlace::Above || wide) {
        box->addWidget(editor, 1);
    } else {
        // The stretch after the fixed-width editor takes the rest of the row, so label and editor
        // stay together at the left.
        editor->setFixedWidth(shortEditorWidth());
        box->addWidget(editor);
        box->addStretch(1);
    }
    setCaption(caption);
}

int LayoutItem::captionWidth()
{
    return kMainWindowDesign.pixels(430);
}

int LayoutItem::shortEditorWidth()
{
    return kMainWindowDesign.pixels(220);
}

void LayoutItem::setCaption(const QString& caption)
{
    m_caption = caption;
    m_label->setText(CaptionMarkup::toHtml(caption));
    // A hidden item, such as one under construction, is left alone; showEvent() aligns it later.
    if (isVisible()) {
        alignCaptions();
    }
}

void LayoutItem::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange && isVisible()) {
        alignCaptions();
    }
}

void LayoutItem::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    alignCaptions();
}

void LayoutItem::alignCaptions()
{
    if (m_place != CaptionPlace::Left) {
        return;
    }
    // The search covers all levels below the window and includes hidden items, so a hidden caption
    // counts towards the width too.
    QList<LayoutItem*> column = window()->findChildren<LayoutItem*>();
    column.removeIf([](const LayoutItem* item) { return item->m_place != CaptionPlace::Left; });
    // Starts from the least width: with a minimum of 430 and captions that need 300 and 510
    // pixels, every label gets 510.
    int width = captionWidth();
    for (const LayoutItem* item : std::as_const(column)) {
        width = std::max(width, item->m_label->sizeHint().width());
    }
    for (LayoutItem* item : std::as_const(column)) {
        item->m_label->setFixedWidth(width);
    }
}
