/*
 * Breaks plain text into lines itself and draws them one by one in place of QLabel's own painting.
 * wrap() does the breaking and linesHeight() turns a line count into pixels; the size functions
 * and the painting build on them, so the height asked for and the lines drawn follow the same
 * rules. Text, font, margins and alignment are read from the label at each call, and no layout is
 * kept between calls.
 */
#include "platform/ui/WrappedLabel.h"

#include <algorithm>

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

namespace
{
    // CR LF, CR and LF each end a line.
    QStringList paragraphsOf(const QString& text)
    {
        QString plain = text;
        // CR LF has to go first: replacing CR alone would turn "a\r\nb" into "a\n\nb" and add an
        // empty line.
        plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        return plain.split(QLatin1Char('\n'));
    }
} // namespace

WrappedLabel::WrappedLabel(const QString& text, QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setText(text);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

QStringList WrappedLabel::wrap(const QString& text, const QFont& font, int width, int maxLines)
{
    QStringList lines;
    // Zero needs its own exit: the cut-off below applies only to a positive maxLines, so 0 would
    // otherwise return every line, as a negative value does.
    if (maxLines == 0) {
        return lines;
    }
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    const QStringList paragraphs = paragraphsOf(text);
    for (qsizetype p = 0; p < paragraphs.size(); ++p) {
        const QString& paragraph = paragraphs.at(p);
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // Margins can leave a zero or negative width, so a line gets at least 1 pixel.
            line.setLineWidth(std::max(1, width));
            const bool textFollows =
                line.textStart() + line.textLength() < paragraph.size() || p + 1 < paragraphs.size();
            // With maxLines 2, "a\nb\nc" stores "a" first; at "b" one line is stored and text
            // still follows, so the last line is made from "b c".
            if (textFollows && maxLines > 0 && lines.size() == maxLines - 1) {
                // The last line that shows takes the rest, cut off with an ellipsis.
                QString rest = paragraph.mid(line.textStart());
                for (qsizetype q = p + 1; q < paragraphs.size(); ++q) {
                    rest += QLatin1Char(' ') + paragraphs.at(q);
                }
                lines.append(QFontMetrics(font).elidedText(rest, Qt::ElideRight, std::max(1, width)));
                layout.endLayout();
                return lines;
            }
            // The blank a line breaks at stays behind, out of the way of the alignment.
            QString piece = paragraph.mid(line.textStart(), line.textLength());
            while (piece.endsWith(QLatin1Char(' '))) {
                piece.chop(1);
            }
            lines.append(piece);
        }
        layout.endLayout();
    }
    return lines;
}

int WrappedLabel::linesHeight(int lines, const QFont& font)
{
    const QFontMetrics metrics(font);
    // The spacing counts only between lines: at height 16 and spacing 18, three lines take 2 * 18
    // + 16 = 52 pixels. shownLines() inverts this formula, so 52 pixels hold 3 lines and 51 hold
    // 2; change both together.
    return lines <= 0 ? 0 : (lines - 1) * metrics.lineSpacing() + metrics.height();
}

QStringList WrappedLabel::shownLines() const
{
    const QRect area = contentsRect();
    const QFontMetrics metrics(font());
    // Every line that fits whole, and at least one.
    const int fitting = std::max(1, (area.height() - metrics.height()) / metrics.lineSpacing() + 1);
    return wrap(text(), font(), area.width(), fitting);
}

QSize WrappedLabel::sizeHint() const
{
    const QFontMetrics metrics(font());
    int widest = 0;
    for (const QString& line : paragraphsOf(text())) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    const QMargins margins = contentsMargins();
    // The widest paragraph, unbroken, sets the width. heightForWidth() takes the margins off
    // again, so the width passed to it must include them.
    return {widest + margins.left() + margins.right(), heightForWidth(widest + margins.left() + margins.right())};
}

QSize WrappedLabel::minimumSizeHint() const
{
    // Any width will do: the text wraps inside its words if it has to.
    const QMargins margins = contentsMargins();
    return {QFontMetrics(font()).averageCharWidth() + margins.left() + margins.right(),
            linesHeight(1, font()) + margins.top() + margins.bottom()};
}

int WrappedLabel::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    const int lines = int(wrap(text(), font(), width - margins.left() - margins.right()).size());
    return linesHeight(lines, font()) + margins.top() + margins.bottom();
}

void WrappedLabel::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    const QRect area = contentsRect();
    const QFontMetrics metrics(font());
    const Qt::Alignment horizontal = alignment() & Qt::AlignHorizontal_Mask;
    int top = area.top();
    for (const QString& line : shownLines()) {
        painter.drawText(QRect(area.left(), top, area.width(), metrics.height()),
                         int(horizontal | Qt::AlignTop | Qt::TextSingleLine),
                         line);
        top += metrics.lineSpacing();
    }
}
