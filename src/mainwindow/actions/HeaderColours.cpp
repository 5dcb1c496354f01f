/*
 * Translates between the setting's colour numbers, Qt colours and the painted background of a
 * panel. SetPanelColour stores the number in a dynamic property beside the palette change, and
 * PanelColour later trusts that number only while it still yields the colour on the panel.
 */
#include "mainwindow/actions/HeaderColours.h"

#include "common/KvUTIL.h"
#include "common/VclColors.h"

#include <QGuiApplication>
#include <QStringList>
#include <QVariant>
#include <QWidget>

namespace {
const char* const kColourProperty = "kvPanelColour";
} // namespace

std::optional<int32_t> BorderColourToken(const QString& borderColors, int n)
{
    const QString token = GetToken(borderColors, static_cast<uint8_t>(n), QLatin1Char(';')).trimmed();
    bool ok = false;
    // The whole token must be a decimal number that fits 32 bits; otherwise ok is false.
    const int32_t value = token.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

int32_t VclFromQColor(const QColor& color)
{
    // Alpha is dropped. Red 255, green 128, blue 0 gives 255 + 128 * 256 = 33023.
    const QColor rgb = color.toRgb();
    return static_cast<int32_t>(uint32_t(rgb.red()) | (uint32_t(rgb.green()) << 8) |
                                (uint32_t(rgb.blue()) << 16));
}

void SetPanelColour(QWidget* panel, int32_t vclColor)
{
    if (!panel)
        return;
    const std::optional<QColor> color =
        VclColorToQColor(vclColor, QGuiApplication::palette(), QPalette::Window);
    // Leaves before the property is written, so an earlier number stays valid too.
    if (!color)
        return;
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, *color);
    panel->setPalette(pal);
    // A plain QWidget does not paint its palette's Window colour without this.
    panel->setAutoFillBackground(true);
    panel->setProperty(kColourProperty, vclColor);
}

QColor PanelQColor(const QWidget* panel)
{
    return panel->palette().color(QPalette::Window);
}

int32_t PanelColour(const QWidget* panel)
{
    const QVariant stored = panel->property(kColourProperty);
    const int32_t number = stored.isValid() ? stored.toInt() : kDesignedPanelColour;
    const std::optional<QColor> expected =
        VclColorToQColor(number, QGuiApplication::palette(), QPalette::Window);
    if (!panel->autoFillBackground() && !stored.isValid())
        return number; // never painted: still the designed colour
    if (expected && *expected == PanelQColor(panel))
        return number;
    return VclFromQColor(PanelQColor(panel));
}

QString JoinBorderColours(const QList<int32_t>& colours)
{
    // The numbers -16777201 and 255 give "-16777201;255"; an empty list gives an empty text.
    QStringList parts;
    for (int32_t c : colours)
        parts << QString::number(c);
    return parts.join(QLatin1Char(';'));
}
