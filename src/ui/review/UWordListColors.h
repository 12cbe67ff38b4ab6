#pragma once
// The drawing colours of the review dialog's word list, taken from the widget's palette, and the
// choice of colours for one row.

#include <QColor>

class QPalette;

struct TListColors {
  QColor Window;           // a plain row's background
  QColor WindowText;       // a plain row's text
  QColor ColorSorted;      // the sort column's cells
  QColor FontColorSorted;  // their text
  QColor ColorSelected;    // a focused or selected row while the list has the input focus
  QColor FontColorSelected;
  QColor ColorSelected2;  // the same while the list does not have the focus
  QColor FontColorSelected2;
  QColor ColorHighlight;  // the marked word in such a row, list focused
  QColor FontColorHighlight;
  QColor ColorHighlight2;  // the marked word in such a row, list not focused
  QColor ColorHighlight3;  // the marked word in any other row
  QColor FontColorHighlight3;

  // The colours of a list drawn with aPalette (see the definition for the mapping).
  static TListColors FromPalette(const QPalette& aPalette);
};

// The four colours of one row: background, text, and those of the marked word.
struct TItemColors {
  QColor Background;
  QColor Text;
  QColor HighlightBackground;
  QColor HighlightText;
};

// aFocused is the row's focused draw state (the current row of a focused list).
TItemColors GetItemColors(const TListColors& aColors, bool aFocused, bool aSelected, bool aListHasFocus);

// The text colour of the sort column's cells on a screen of aBitsPerPixel: blue on screens with
// fewer than 15 bits per pixel, where the tint may not show.
QColor SortedTextColor(const TListColors& aColors, int aBitsPerPixel);


// The colour of code (tags and protected runs) in a text drawn in aText on aBackground: halfway
// between the two, so that it reads as set apart on any row.
QColor MutedColor(const QColor& aText, const QColor& aBackground);
