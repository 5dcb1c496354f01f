#pragma once
// The colours of the header panels and the toolbar panel as the setting BorderColors keeps
// them: colour numbers $00BBGGRR (red in the low byte) or negative system colours, one per
// panel, separated by ";".

#include <QColor>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

class QWidget;

// The colour a panel has before any setting colours it: the button face.
inline constexpr int32_t kDesignedPanelColour = static_cast<int32_t>(0xFF00000Fu);

// Token n (1-based, ";"-separated) of the setting as a decimal number; none when it is
// missing or no number.
std::optional<int32_t> BorderColourToken(const QString& borderColors, int n);

// A plain colour's number, $00BBGGRR.
int32_t VclFromQColor(const QColor& color);

// Paints the panel's background with the colour number; a number that stands for no colour
// leaves the panel as it is. The panel remembers the number, so a system colour is saved as
// itself and not as the value the palette gives it today.
void SetPanelColour(QWidget* panel, int32_t vclColor);
// The panel's colour number: the one it was given, or the number of its painted colour when
// something else has repainted it since.
int32_t PanelColour(const QWidget* panel);
// Its colour as painted.
QColor PanelQColor(const QWidget* panel);

// The setting's text for the given numbers.
QString JoinBorderColours(const QList<int32_t>& colours);
