#pragma once

#include <functional>

#include <QIcon>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

class QLabel;
class WrappedLabel;

/** One notice window of the alert window manager: frameless, at the corner of the screen, for a few seconds. */
class AlertWindow final : public QWidget
{
    Q_OBJECT

public:
    AlertWindow(const QString& caption, const QString& text, const QIcon& picture, int imageIndex);

    QString caption() const;
    QString text() const;
    int imageIndex() const { return m_imageIndex; }

    static constexpr int kWidth = 391;
    static constexpr int kHeight = 130;
    static constexpr int kPictureSize = 32;

signals:
    void clicked(AlertWindow* window);
    /** The window is closing (it is deleted soon after). */
    void closed(AlertWindow* window);

protected:
    void closeEvent(QCloseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_caption = nullptr;
    WrappedLabel* m_text = nullptr;
    int m_imageIndex = -1;
};

/**
 * Shows notices in alert windows stacked upwards from the bottom right corner of the screen's work
 * area; each hides itself after `displayTime()` and is then deleted, and the stack closes up. When
 * the work area is full, the oldest notice goes. A click on one emits `clicked()`.
 */
class AlertWindowManager final : public QObject
{
    Q_OBJECT

public:
    explicit AlertWindowManager(QObject* parent = nullptr);
    ~AlertWindowManager() override;

    /** The pictures by index (a 32 × 32 image list). */
    void setImages(std::function<QIcon(int)> images) { m_images = std::move(images); }

    int displayTime() const { return m_displayTimeMs; }
    void setDisplayTime(int ms) { m_displayTimeMs = ms; }

    /** Shows a notice with `caption`, `text` and the picture at `imageIndex`. */
    AlertWindow* show(const QString& caption, const QString& text, int imageIndex);

    /** The notices on screen, oldest first. */
    QList<AlertWindow*> windows() const;

    /** Hides every notice at once. */
    void closeAll();

    static constexpr int kSnapBuffer = 26;
    /** The space between two notices of the stack. */
    static constexpr int kGap = 8;

signals:
    void clicked(AlertWindow* window);

private:
    void forget(AlertWindow* window);
    void restack();

    std::function<QIcon(int)> m_images;
    QList<QPointer<AlertWindow>> m_windows;
    int m_displayTimeMs = 6000;
};
