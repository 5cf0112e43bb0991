#include "app/ResultWidgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/CaptionMarkup.h"

CurrencyEdit::CurrencyEdit(QWidget* parent)
    : QLineEdit(parent)
{
    setReadOnly(true);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void CurrencyEdit::setValue(double value)
{
    m_value = value;
    m_hasValue = true;
    setText(QLocale().toCurrencyString(value));
}

LayoutItem::LayoutItem(const QString& caption, QWidget* editor, bool wide, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_label = new QLabel(this);
    m_label->setTextFormat(Qt::RichText);
    m_label->setFixedWidth(430);
    m_label->setWordWrap(true);
    m_label->setBuddy(editor);
    row->addWidget(m_label);
    editor->setParent(this);
    if (wide) {
        row->addWidget(editor, 1);
    } else {
        editor->setFixedWidth(220);
        row->addWidget(editor);
        row->addStretch(1);
    }
    setCaption(caption);
}

void LayoutItem::setCaption(const QString& caption)
{
    m_caption = caption;
    m_label->setText(CaptionMarkup::toHtml(caption));
}

CollapsibleGroup::CollapsibleGroup(const QString& caption, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);

    auto* header = new QHBoxLayout();
    m_button = new QToolButton(this);
    m_button->setAutoRaise(true);
    m_button->setCheckable(true);
    m_button->setChecked(true);
    m_button->setArrowType(Qt::DownArrow);
    header->addWidget(m_button);
    auto* title = new QLabel(caption, this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    header->addWidget(title, 1);
    column->addLayout(header);

    m_body = new QWidget(this);
    m_items = new QVBoxLayout(m_body);
    m_items->setContentsMargins(24, 0, 0, 0);
    m_items->setSpacing(2);
    column->addWidget(m_body);

    connect(m_button, &QToolButton::toggled, this, &CollapsibleGroup::setExpanded);
}

void CollapsibleGroup::addItem(QWidget* item)
{
    item->setParent(m_body);
    m_items->addWidget(item);
}

void CollapsibleGroup::setExpanded(bool expanded)
{
    m_button->setChecked(expanded);
    m_button->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    m_body->setVisible(expanded);
}

bool CollapsibleGroup::isExpanded() const
{
    return m_button->isChecked();
}
