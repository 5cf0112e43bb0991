#pragma once

#include <QLabel>
#include <QStringList>

class QFont;

/**
 * A plain-text label that breaks its lines at word boundaries, and inside a word only where that
 * word alone is wider than a line, so no text runs past its edge. A line break in the text (CR LF,
 * CR or LF) starts a new line. When the label is too low for all the lines, it shows those that fit
 * whole and ends the last of them in "…".
 */
class WrappedLabel final : public QLabel
{
    Q_OBJECT

public:
    explicit WrappedLabel(const QString& text = QString(), QWidget* parent = nullptr);

    /**
     * The lines of `text` in `font` at `width` pixels, at most `maxLines` of them (all when negative);
     * when text is left over, the last line holds the rest of it elided to the width.
     */
    static QStringList wrap(const QString& text, const QFont& font, int width, int maxLines = -1);

    /** The height `lines` lines take in `font`. */
    static int linesHeight(int lines, const QFont& font);

    /** The lines drawn at the label's present size. */
    QStringList shownLines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
