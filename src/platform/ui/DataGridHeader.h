#pragma once

#include <QHeaderView>
#include <QList>
#include <QPointer>

class QLineEdit;
class QToolButton;

/**
 * The grid's column header: the captions on top, each with the button that opens its column filter,
 * and below them the filter row, one editor per column.
 */
class DataGridHeader final : public QHeaderView
{
    Q_OBJECT

public:
    explicit DataGridHeader(QWidget* parent = nullptr);

    QLineEdit* filterEditor(int logical) const;
    QToolButton* filterButton(int logical) const;
    void setFilterRowVisible(bool visible);
    bool isFilterRowVisible() const { return m_filterRowVisible; }
    /** Marks the columns whose checklist filter is on (their button shows it). */
    void setColumnFiltered(int logical, bool filtered);
    /** The height of the caption part, without the filter row. */
    int captionHeight() const;

    QSize sizeHint() const override;

signals:
    void filterRowTextChanged(int logical, const QString& text);
    void filterButtonClicked(int logical);
    void filterRowDoubleClicked(int logical);
    void filterRowContextMenu(int logical, const QPoint& globalPos);
    void filterRowFocused();

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logical) const override;
    void updateGeometries() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuildEditors();
    void placeEditors();
    int logicalOf(QObject* editor) const;

    QList<QPointer<QLineEdit>> m_editors;
    QList<QPointer<QToolButton>> m_buttons;
    bool m_filterRowVisible = true;
};
