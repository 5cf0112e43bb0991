#pragma once

#include <QObject>
#include <QSet>

/**
 * The application's modal begin and end: `modalBegin()` when the first modal window opens and
 * `modalEnd()` when the last one closes, so nested modal windows raise each signal once. Modal windows
 * are the top-level widgets shown with a window modality; file dialogs do not count.
 */
class ModalHook final : public QObject
{
    Q_OBJECT

public:
    explicit ModalHook(QObject* parent = nullptr);
    ~ModalHook() override;

    /** Modal windows open now. */
    int modalLevel() const { return int(m_open.size()); }

signals:
    void modalBegin();
    void modalEnd();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void opened(QObject* window);
    void closed(QObject* window);

    QSet<QObject*> m_open;
};
