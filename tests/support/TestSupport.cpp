/*
 * Helpers for widget tests that work with the running event loop and with painted or laid-out
 * widgets. onNextModal() must be called before the code that opens a dialog, because its timer
 * then acts from inside the dialog's own loop; waitFor() instead keeps the caller waiting while
 * events run. The others read pixels, a program's output or widget sizes and return what they
 * found.
 */
#include "TestSupport.h"

#include <memory>

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

namespace TestSupport
{
    void onNextModal(std::function<void(QWidget*)> step, int timeoutMs, QObject* scope, const QWidget* skip)
    {
        // The parent decides how long the polling can last: destroying the scope destroys the
        // timer with its step.
        auto* timer = new QTimer(scope ? scope : qApp);
        auto deadline = std::make_shared<QDeadlineTimer>(timeoutMs);
        // Guarded pointers turn null when their window is destroyed, so a new window at the same
        // address is not mistaken for the old one.
        const QPointer<QWidget> before = QApplication::activeModalWidget();
        const QPointer<const QWidget> skipped = skip;
        QObject::connect(timer, &QTimer::timeout, timer, [timer, step = std::move(step), deadline, before, skipped] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal != before && modal != skipped && modal->isVisible()) {
                // Stopped before the step runs, because a step that processes events would
                // otherwise let the next tick run it again. The deletion is deferred since this
                // code is running from the timer's own signal.
                timer->stop();
                timer->deleteLater();
                step(modal);
            } else if (deadline->hasExpired()) {
                timer->stop();
                timer->deleteLater();
            }
        });
        timer->start(20);
    }

    bool waitFor(const std::function<bool()>& done, int timeoutMs)
    {
        QDeadlineTimer deadline(timeoutMs);
        // The condition is tested before the first wait, so one already met costs no delay.
        while (!done() && !deadline.hasExpired()) {
            QTest::qWait(10);
        }
        // Asked once more, so that a condition met during the last wait still counts.
        return done();
    }

    QList<int> inkRows(QWidget* widget)
    {
        const QImage image = widget->grab().toImage();
        QList<int> rows;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Gray runs from 0 (black) to 255 (white), so black text counts and mid-gray 128
                // does not. The break lists a row once however many dark pixels it holds.
                if (qGray(image.pixel(x, y)) < 110) {
                    rows.append(y);
                    break;
                }
            }
        }
        return rows;
    }

    QString commandOutput(const QString& program, const QStringList& arguments)
    {
        QProcess process;
        process.start(program, arguments);
        // A program that could not be started also ends here. The second wait lets a killed
        // process finish before its QProcess is destroyed.
        if (!process.waitForFinished(10000)) {
            process.kill();
            process.waitForFinished();
            return {};
        }
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    QStringList cutLabels(QWidget* root)
    {
        QStringList cut;
        for (const QLabel* label : root->findChildren<QLabel*>()) {
            if (!label->isVisibleTo(root) || label->text().isEmpty()) {
                continue;
            }
            // A wrapping label can always break its lines, so only its height at the present width
            // is tested; the needed width of 0 passes.
            const QSize needed =
                label->wordWrap() ? QSize(0, label->heightForWidth(label->width())) : label->minimumSizeHint();
            if (label->width() < needed.width() || label->height() < needed.height()) {
                cut.append(QStringLiteral("%1 (%2 × %3 of %4 × %5)")
                               .arg(label->text())
                               .arg(label->width())
                               .arg(label->height())
                               .arg(needed.width())
                               .arg(needed.height()));
            }
        }
        for (const QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
            if (!button->isVisibleTo(root) || button->text().isEmpty()) {
                continue;
            }
            // These values serve buttons of other kinds, such as check boxes; tool buttons and
            // push buttons replace them below.
            int available = button->width();
            int needed = button->minimumSizeHint().width();
            if (const auto* tool = qobject_cast<const QToolButton*>(button)) {
                if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly) {
                    continue;
                }
                // A tool button's own minimum allows for a frame that auto-raised ones do not draw.
                needed = tool->fontMetrics().horizontalAdvance(tool->text());
            } else if (const auto* push = qobject_cast<const QPushButton*>(button)) {
                // The room inside the frame against the text and the picture beside it.
                QStyleOptionButton option;
                option.initFrom(push);
                option.text = push->text();
                option.icon = push->icon();
                option.iconSize = push->iconSize();
                // The style's contents rectangle leaves out the frame. With 80 pixels of text and
                // a 16-pixel icon, 80 + 16 + 4 = 100 must fit in it.
                available = push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push).width();
                needed = push->fontMetrics().horizontalAdvance(push->text())
                         + (push->icon().isNull() ? 0 : push->iconSize().width() + 4);
            }
            if (available < needed || button->height() < button->fontMetrics().height()) {
                cut.append(QStringLiteral("%1 (%2 of %3 wide)").arg(button->text()).arg(available).arg(needed));
            }
        }
        return cut;
    }
} // namespace TestSupport
