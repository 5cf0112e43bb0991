#pragma once

#include <QString>
#include <QWidget>

class QLabel;

/**
 * One layout item: a caption with CaptionMarkup's markup ("[B]", "[U]", "[I]", "[COLOR=#RRGGBB]")
 * shown as rich text, and its editor. A caption is never cut or wrapped: it takes the width its text
 * needs in its font.
 *
 * A caption left of its editor stands in one column with the window's other left captions, as wide
 * as the widest of them and at least captionWidth(); a short editor keeps a fixed width, a wide one
 * takes the row (only the main window's result page has left captions: these widths are its design).
 * A caption above its editor makes the item at least as wide as itself; the editor takes the item's
 * width.
 */
class LayoutItem final : public QWidget
{
    Q_OBJECT

public:
    enum class CaptionPlace
    {
        Left,
        Above
    };

    /** A caption left of its editor; `wide` lets the editor take the rest of the row. */
    LayoutItem(const QString& caption, QWidget* editor, bool wide, QWidget* parent = nullptr);
    LayoutItem(const QString& caption, QWidget* editor, CaptionPlace place, QWidget* parent = nullptr);

    void setCaption(const QString& caption);
    /** The caption as given, markup included. */
    const QString& caption() const { return m_caption; }
    QLabel* captionLabel() const { return m_label; }

    /** The least width of the column of left captions. */
    static int captionWidth();
    /** The width of a short editor right of its caption. */
    static int shortEditorWidth();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    LayoutItem(const QString& caption, QWidget* editor, CaptionPlace place, bool wide, QWidget* parent);
    /** Gives every left caption of the window the width of the widest. */
    void alignCaptions();

    QString m_caption;
    QLabel* m_label = nullptr;
    CaptionPlace m_place = CaptionPlace::Left;
};
