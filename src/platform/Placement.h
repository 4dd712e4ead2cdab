#pragma once

#include <QSize>

class QWidget;

// Centres a window on its screen, frame included, and gives it the outer size if there is one.
// Call it before the window is first shown; from then on size and place are the operator's.
void CentreWhenShown(QWidget* window, QSize outerSize = {});
