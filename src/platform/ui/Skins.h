#pragma once

#include <QColor>
#include <QObject>
#include <QStringList>

/**
 * The program's look: one skin, "TheBezier", in several colour palettes. Choosing a palette restyles
 * every window at once (the application's palette and style sheet). Changes inside a
 * beginUpdate()/endUpdate() bracket are applied once, at the end.
 */
class Skins final : public QObject
{
    Q_OBJECT

public:
    explicit Skins(QObject* parent = nullptr);

    QString skinName() const { return QStringLiteral("TheBezier"); }
    /** The palettes of the skin, in their fixed order; "Volcano" is the default. */
    QStringList paletteNames() const;
    QString paletteName() const { return m_paletteName; }
    /** Applies a palette of the skin; an unknown name changes nothing. */
    void setPaletteName(const QString& name);

    void beginUpdate();
    void endUpdate();

    /** The colours a palette is made of. */
    struct Colours
    {
        QColor window, base, alternate, text, button, accent, accentText, navigation;
    };
    static Colours colours(const QString& name);

signals:
    void paletteChanged(const QString& name);

private:
    void apply();

    QString m_paletteName = QStringLiteral("Volcano");
    QString m_applied;
    int m_updateDepth = 0;
};
