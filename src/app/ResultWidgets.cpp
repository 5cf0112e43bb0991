/*
 * Builds the result page's two display widgets: a read-only currency field and a titled group
 * whose button shows or hides a body widget. The button's checked state is the group's only record
 * of being expanded, and a click and a direct call both go through setExpanded().
 */
#include "app/ResultWidgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/MainWindowDesign.h"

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
    // Only the text is rounded to the currency's decimals; value() still returns the full double.
    setText(QLocale().toCurrencyString(value));
}

CollapsibleGroup::CollapsibleGroup(const QString& caption, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kMainWindowDesign.pixels(2));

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
    m_items->setContentsMargins(kMainWindowDesign.pixels(24), 0, 0, 0);
    m_items->setSpacing(kMainWindowDesign.pixels(2));
    column->addWidget(m_body);

    // Connected last: the setChecked(true) above would otherwise reach setExpanded() while m_body
    // is still null.
    connect(m_button, &QToolButton::toggled, this, &CollapsibleGroup::setExpanded);
}

void CollapsibleGroup::addItem(QWidget* item)
{
    item->setParent(m_body);
    m_items->addWidget(item);
}

void CollapsibleGroup::setExpanded(bool expanded)
{
    // After a click the button already has this state and nothing is emitted. A direct call that
    // changes it emits toggled(), which runs this method once more with the same value and stops
    // there.
    m_button->setChecked(expanded);
    m_button->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    m_body->setVisible(expanded);
}

bool CollapsibleGroup::isExpanded() const
{
    return m_button->isChecked();
}
