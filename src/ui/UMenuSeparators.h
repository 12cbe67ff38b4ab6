#pragma once
// Menus whose items come and go (by working mode, by what is selected) keep their separators
// tidy: none first, none last, never two in a row once the hidden items are left out.

class QMenu;

// Shows the separators of aMenu that stand between two groups of visible items and hides the rest.
void HideRedundantSeparators(QMenu& aMenu);

// Tidies aMenu's separators each time it is about to open; a submenu needs its own call.
void KeepSeparatorsTidy(QMenu* aMenu);
