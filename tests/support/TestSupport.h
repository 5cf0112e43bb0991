#pragma once

#include <functional>

#include <QList>
#include <QString>
#include <QStringList>

class QObject;
class QWidget;

namespace TestSupport
{
    /**
     * Runs `step` on the modal window that opens next (polled every 20 ms, for at most `timeoutMs`).
     * The step checks the window and closes it. The modal window up at the call, and `skip`, are passed
     * over; the polling ends with `scope`.
     */
    void onNextModal(std::function<void(QWidget*)> step,
                     int timeoutMs = 10000,
                     QObject* scope = nullptr,
                     const QWidget* skip = nullptr);

    /** Processes events until `done` answers true or `timeoutMs` has passed; answers `done()`. */
    bool waitFor(const std::function<bool()>& done, int timeoutMs = 10000);

    /** The rows of `widget`, as it paints itself now, that hold dark pixels (its text on a light ground). */
    QList<int> inkRows(QWidget* widget);

    /** What `program` writes to its standard output (empty when it does not end within ten seconds). */
    QString commandOutput(const QString& program, const QStringList& arguments);

    /**
     * The texts of the labels and buttons under `root`, shown with it, that are narrower or lower than
     * their text (and a button's picture) needs.
     */
    QStringList cutLabels(QWidget* root);
} // namespace TestSupport
