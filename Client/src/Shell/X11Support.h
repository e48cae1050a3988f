#pragma once

// Throws std::runtime_error with a clear text when no X display can be
// opened (SFML would abort the process instead of reporting it).
void requireDisplay();

// Installs, once, an X error handler that ignores the one harmless error the
// engine causes when its render window on our GL context is resized (a call
// on window 0) and passes every other error to the handler it replaced.
void installX11ErrorFilter();
