/*
 * Stores each item's value and image number as item data beside its text and icon, so the base
 * class's model carries them along with the item.
 */
#include "platform/ui/ImageComboBox.h"

namespace
{
    constexpr int valueRole = Qt::UserRole;
    constexpr int imageRole = Qt::UserRole + 1;
} // namespace

ImageComboBox::ImageComboBox(QWidget* parent)
    : QComboBox(parent)
{
    setIconSize(QSize(24, 24));
}

void ImageComboBox::addItem(const QString& description, const QString& value, int imageIndex)
{
    // The icon is looked up now, so a later setImages() leaves existing items as they are. A
    // number outside the list gives an item without an icon, but the number is still stored.
    const QIcon icon = imageIndex >= 0 && imageIndex < m_images.size() ? m_images.at(imageIndex) : QIcon();
    const int wasIndex = currentIndex();
    QComboBox::addItem(icon, description);
    const int row = count() - 1;
    setItemData(row, value, valueRole);
    setItemData(row, imageIndex, imageRole);
    // Adding to an empty list must not choose the item: the choice stays as it was.
    if (wasIndex == -1 && currentIndex() != -1) {
        QSignalBlocker block(this);
        setCurrentIndex(-1);
    }
}

void ImageComboBox::setItemIndex(int position)
{
    if (position >= -1 && position < count()) {
        setCurrentIndex(position);
    }
}

std::optional<QString> ImageComboBox::value() const
{
    // Tells "nothing chosen" apart from a chosen item whose value is an empty string.
    if (currentIndex() < 0) {
        return std::nullopt;
    }
    return itemValue(currentIndex());
}

QString ImageComboBox::itemValue(int position) const
{
    return itemData(position, valueRole).toString();
}

int ImageComboBox::itemImageIndex(int position) const
{
    // A position without an item has no data and gives 0, not -1.
    return itemData(position, imageRole).toInt();
}
