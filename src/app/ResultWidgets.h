#pragma once

#include <QLineEdit>
#include <QWidget>

#include "app/LayoutItem.h"

class QToolButton;
class QVBoxLayout;

/**
 * A read-only amount in the user's regional currency format (QLocale's default locale). It starts
 * without a value; a cleared one shows zero.
 */
class CurrencyEdit final : public QLineEdit
{
    Q_OBJECT

public:
    explicit CurrencyEdit(QWidget* parent = nullptr);

    void setValue(double value);
    double value() const { return m_value; }
    bool hasValue() const { return m_hasValue; }

private:
    double m_value = 0;
    bool m_hasValue = false;
};

/** A titled group with a collapse button on its left; its items stack below the title. */
class CollapsibleGroup final : public QWidget
{
    Q_OBJECT

public:
    CollapsibleGroup(const QString& caption, QWidget* parent = nullptr);

    void addItem(QWidget* item);
    void setExpanded(bool expanded);
    bool isExpanded() const;
    QToolButton* collapseButton() const { return m_button; }

private:
    QToolButton* m_button = nullptr;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_items = nullptr;
};
