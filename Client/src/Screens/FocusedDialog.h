#pragma once

class AState;

// Closes the dialog that holds the screen's focused widget, as its close
// button would: the dialog is the focused widget's parent's parent (the
// widgets of a dialog sit in one container inside its frame). Nothing
// happens when that is not a frame window. True when it was one.
bool closeFocusedDialog(AState& screen);
