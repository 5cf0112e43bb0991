/*
 * Keeps a fixed table of named colour sets and puts the chosen one on the whole application as a
 * style, a palette and a style sheet. setPaletteName() stores the name and applies it at once,
 * unless an update is open; then the outermost endUpdate() does it, and only the last name counts.
 * apply() compares m_paletteName with m_applied, so an unchanged skin costs nothing, and it
 * announces the change after everything is set.
 */
#include "platform/ui/Skins.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

namespace
{
    struct Entry
    {
        const char* name;
        Skins::Colours colours;
    };

    // Our own palettes: a light body with the palette's accent, or a dark one.
    const Entry palettes[] = {
        {"Volcano", {"#f7f3f2", "#ffffff", "#fbefec", "#2b2220", "#efe6e3", "#c2410c", "#ffffff", "#3b2a26"}},
        {"Glacier", {"#f2f6f9", "#ffffff", "#eaf2f8", "#1e2a33", "#e4ecf2", "#2b7bb9", "#ffffff", "#233645"}},
        {"Meadow", {"#f3f7f1", "#ffffff", "#edf5e9", "#223020", "#e5eee1", "#3f8f3a", "#ffffff", "#263a24"}},
        {"Sandstone", {"#f8f5ee", "#fffdf8", "#f5efe1", "#3a3222", "#eee6d4", "#b7852d", "#ffffff", "#4a3f2a"}},
        {"Orchid", {"#f7f2f8", "#ffffff", "#f3e9f5", "#2f2333", "#ece2ef", "#8e44ad", "#ffffff", "#3a2842"}},
        {"Harbor", {"#f1f5f5", "#ffffff", "#e7f1f1", "#1d2b2b", "#e1eaea", "#0f7c7c", "#ffffff", "#1f3838"}},
        {"Graphite", {"#2b2d30", "#1f2124", "#26282b", "#e6e6e6", "#35383c", "#5b8def", "#ffffff", "#18191b"}},
        {"Midnight", {"#1d2230", "#151924", "#1a1f2c", "#e4e8f1", "#272d3d", "#7c6cf0", "#ffffff", "#10131b"}},
        {"Amber", {"#fbf7ef", "#ffffff", "#fcf2dc", "#33291a", "#f2e8d2", "#d97706", "#ffffff", "#40321c"}},
    };

    /** `from` moved the share `towards` of the way to `to`. */
    QColor mix(const QColor& from, const QColor& to, double towards)
    {
        // Adding 0.5 before the cut rounds to the nearest whole number. For Volcano's disabled
        // text, red goes from 43 towards 247 by 0.55: 155.2, so 155.
        const auto channel = [towards](int a, int b) { return int(a + (b - a) * towards + 0.5); };
        return QColor(
            channel(from.red(), to.red()), channel(from.green(), to.green()), channel(from.blue(), to.blue()));
    }

    // The match is exact, including upper and lower case; an unknown name gives null.
    const Entry* find(const QString& name)
    {
        for (const Entry& entry : palettes) {
            if (name == QLatin1String(entry.name)) {
                return &entry;
            }
        }
        return nullptr;
    }
} // namespace

Skins::Skins(QObject* parent)
    : QObject(parent)
{
}

QStringList Skins::paletteNames() const
{
    QStringList names;
    for (const Entry& entry : palettes) {
        names.append(QLatin1String(entry.name));
    }
    return names;
}

Skins::Colours Skins::colours(const QString& name)
{
    const Entry* entry = find(name);
    // An unknown name gets the first entry's colours, so the order of the table matters.
    return entry ? entry->colours : palettes[0].colours;
}

void Skins::setPaletteName(const QString& name)
{
    // An unknown name leaves the current palette in place.
    if (!find(name)) {
        return;
    }
    m_paletteName = name;
    if (m_updateDepth == 0) {
        apply();
    }
}

void Skins::beginUpdate()
{
    ++m_updateDepth;
}

void Skins::endUpdate()
{
    // An endUpdate() without its beginUpdate() is ignored, because the depth is lowered only when
    // above 0. After two begins the first end brings it to 1 and applies nothing.
    if (m_updateDepth > 0 && --m_updateDepth == 0) {
        apply();
    }
}

void Skins::apply()
{
    // Without an application object m_applied stays as it was, so a later call can still do the
    // work.
    if (!qApp || m_applied == m_paletteName) {
        return;
    }
    const Colours c = colours(m_paletteName);
    // The skin draws everything itself: no native style.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
        // setStyle() takes ownership of the new style; when it is not needed, it must be deleted
        // here.
        if (QApplication::style()->name() != fusion->name()) {
            QApplication::setStyle(fusion);
        } else {
            delete fusion;
        }
    }
    // Setting a role without a group sets it for the active, inactive and disabled states alike.
    // The disabled colours further down must therefore come after these calls.
    QPalette palette;
    palette.setColor(QPalette::Window, c.window);
    palette.setColor(QPalette::WindowText, c.text);
    palette.setColor(QPalette::Base, c.base);
    palette.setColor(QPalette::AlternateBase, c.alternate);
    palette.setColor(QPalette::Text, c.text);
    palette.setColor(QPalette::Button, c.button);
    palette.setColor(QPalette::ButtonText, c.text);
    palette.setColor(QPalette::Highlight, c.accent);
    palette.setColor(QPalette::HighlightedText, c.accentText);
    palette.setColor(QPalette::ToolTipBase, c.base);
    palette.setColor(QPalette::ToolTipText, c.text);
    // The hint text moves towards its ground in both kinds of skin: a factor of 70 darkens light
    // text, and 250 lightens dark text.
    palette.setColor(QPalette::PlaceholderText, c.text.lighter(c.text.lightness() > 128 ? 70 : 250));
    palette.setColor(QPalette::Link, c.accent);
    palette.setColor(QPalette::Mid, c.button.darker(120));
    // Disabled editors and captions: the text fades towards its ground, the field takes the window's colour.
    const QColor disabledText = mix(c.text, c.window, 0.55);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, disabledText);
    }
    // Goes further towards the window's colour than the 0.55 above, so a disabled hint is fainter
    // than disabled text.
    palette.setColor(QPalette::Disabled, QPalette::PlaceholderText, mix(c.text, c.window, 0.7));
    palette.setColor(QPalette::Disabled, QPalette::Base, c.window);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, c.button.darker(115));
    palette.setColor(QPalette::Disabled, QPalette::HighlightedText, disabledText);
    QApplication::setPalette(palette);

    // The colours go in as "#rrggbb" names, numbered in the order of the arguments; %3 and %4 are
    // each used more than once.
    const QString sheet = QStringLiteral("QHeaderView::section { background: %1; color: %2; border: 0px; "
                                         "border-right: 1px solid %3; border-bottom: 1px solid %3; padding: 3px; }"
                                         "QMenu::item:selected { background: %4; color: %5; }"
                                         "QProgressBar::chunk { background: %4; }"
                                         "#navigationBar { background: %6; }")
                              .arg(c.button.name(),
                                   c.text.name(),
                                   c.button.darker(115).name(),
                                   c.accent.name(),
                                   c.accentText.name(),
                                   c.navigation.name());
    // A new application style sheet resolves the font of every widget anew, now or when the widget
    // is next polished, and one that a widget has from its window comes back as the application's:
    // each widget is given the font it has, so that it keeps it.
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget* widget : widgets) {
        widget->setFont(widget->font());
    }
    qApp->setStyleSheet(sheet);
    // Recorded before the signal, so a handler that sets the same name again finds nothing to do
    // instead of starting another round.
    m_applied = m_paletteName;
    emit paletteChanged(m_paletteName);
}
