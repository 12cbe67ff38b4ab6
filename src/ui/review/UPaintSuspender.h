#pragma once
// Suspends repainting of a set of widgets for the lifetime of the guard: checks, swaps and bulk
// moves change the lists many times and show the outcome once.

#include <QWidget>
#include <initializer_list>
#include <vector>

class TPaintSuspender {
public:
  explicit TPaintSuspender(std::initializer_list<QWidget*> aWidgets) : FWidgets(aWidgets) {
    for (QWidget* w : FWidgets) w->setUpdatesEnabled(false);
  }
  ~TPaintSuspender() {
    for (QWidget* w : FWidgets) w->setUpdatesEnabled(true);
  }
  TPaintSuspender(const TPaintSuspender&) = delete;
  TPaintSuspender& operator=(const TPaintSuspender&) = delete;

private:
  std::vector<QWidget*> FWidgets;
};
