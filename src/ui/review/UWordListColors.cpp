#include "ui/review/UWordListColors.h"

#include <QPalette>

namespace {

const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);

// aFrom moved aShare of the way towards aTo, channel by channel.
QColor Blend(const QColor& aFrom, const QColor& aTo, double aShare) {
  const auto mix = [aShare](int a, int b) { return static_cast<int>(a + (b - a) * aShare + 0.5); };
  return QColor(mix(aFrom.red(), aTo.red()), mix(aFrom.green(), aTo.green()), mix(aFrom.blue(), aTo.blue()));
}

}  // namespace

// The system colours of the list's design mapped onto the palette: window = Base, window text =
// Text, selection = Highlight, button face = Button, tooltip background = ToolTipBase (with the
// tooltip's own text, so that the tint reads in dark palettes too). The two caption colours behind
// the marked word are the list's base tinted with the selection colour, 15 % of the way while
// the list has the focus (red on it stays readable in light and dark palettes alike) and 40 %
// of the way while it has not (under window text, like an inactive title bar).
TListColors TListColors::FromPalette(const QPalette& aPalette) {
  TListColors c;
  c.Window = aPalette.color(QPalette::Active, QPalette::Base);
  c.WindowText = aPalette.color(QPalette::Active, QPalette::Text);
  c.ColorSorted = aPalette.color(QPalette::Active, QPalette::ToolTipBase);
  c.FontColorSorted = aPalette.color(QPalette::Active, QPalette::ToolTipText);
  c.ColorSelected = aPalette.color(QPalette::Active, QPalette::Highlight);
  c.FontColorSelected = c.Window;
  c.ColorSelected2 = aPalette.color(QPalette::Active, QPalette::Button);
  c.FontColorSelected2 = c.WindowText;
  c.ColorHighlight = Blend(c.Window, c.ColorSelected, 0.15);
  c.FontColorHighlight = kRed;
  c.ColorHighlight2 = Blend(c.Window, c.ColorSelected, 0.40);
  c.ColorHighlight3 = c.ColorSorted;
  c.FontColorHighlight3 = kRed;
  return c;
}

TItemColors GetItemColors(const TListColors& aColors, bool aFocused, bool aSelected, bool aListHasFocus) {
  if (!aFocused && !aSelected)
    return {aColors.Window, aColors.WindowText, aColors.ColorHighlight3, aColors.FontColorHighlight3};
  if (aListHasFocus)
    return {aColors.ColorSelected, aColors.FontColorSelected, aColors.ColorHighlight, aColors.FontColorHighlight};
  return {aColors.ColorSelected2, aColors.FontColorSelected2, aColors.ColorHighlight2, aColors.WindowText};
}

QColor SortedTextColor(const TListColors& aColors, int aBitsPerPixel) {
  return aBitsPerPixel < 15 ? kBlue : aColors.FontColorSorted;
}


QColor MutedColor(const QColor& aText, const QColor& aBackground) {
  const auto half = [](int a, int b) { return (a + b) / 2; };
  return QColor(half(aText.red(), aBackground.red()), half(aText.green(), aBackground.green()),
                half(aText.blue(), aBackground.blue()));
}
