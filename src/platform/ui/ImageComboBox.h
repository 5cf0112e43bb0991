#pragma once

#include <optional>

#include <QComboBox>
#include <QIcon>
#include <QList>

/**
 * A drop-down list whose items each have a description (the text shown), a value and an image.
 * Position -1 means nothing is chosen. Its change signal (QComboBox::currentIndexChanged) fires on
 * every change of the position, also when code sets it.
 */
class ImageComboBox final : public QComboBox
{
    Q_OBJECT

public:
    explicit ImageComboBox(QWidget* parent = nullptr);

    /** The pictures that items point into by number. */
    void setImages(const QList<QIcon>& images) { m_images = images; }

    void addItem(const QString& description, const QString& value, int imageIndex);
    /** Selects a position from -1 to the last; any other number leaves the choice as it is. */
    void setItemIndex(int position);
    int itemIndex() const { return currentIndex(); }

    /** The chosen item's value; nothing when no item is chosen. */
    std::optional<QString> value() const;
    QString itemValue(int position) const;
    int itemImageIndex(int position) const;
    /** The chosen item's description, or empty. */
    QString text() const { return currentIndex() >= 0 ? currentText() : QString(); }

private:
    QList<QIcon> m_images;
};
