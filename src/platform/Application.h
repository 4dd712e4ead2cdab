#pragma once

// The application object's services: the title that captions every box, the notice box,
// the default error display for failures that escape a handler, and the start-up that
// turns a failure before the window runs into "Application Error" and exit code 1.

#include <QString>

#include <exception>
#include <functional>
#include <stdexcept>

class QWidget;

// The one failure type the platform layer raises; the text is meant for the operator.
class Exception : public std::runtime_error
{
public:
    explicit Exception(const QString& message);
    virtual const char* ClassName() const { return "Exception"; }
};

// "Bench.old.exe" gives "Bench", "BENCHTOOL.EXE" gives "Benchtool".
QString TitleFromFileName(const QString& fileName);

// The executable's own file name, through TitleFromFileName.
QString ApplicationTitle();

// A full stop is added when the last character sorts after '.', so "refused" gets one
// and "refused." or "(x)" do not.
QString WithFullStop(const QString& message);

// Every box is modal, sits in the screen's centre and shows its text literally. None is shown
// once the program has been told to end.

// No icon, one "OK" that Enter and Esc both press.
void ShowNotice(const QString& text);

// A stop icon; the caller carries on afterwards, nothing is undone.
void ShowException(const std::exception& failure);

// Runs one event handler; a failure that escapes it goes to the default error display.
void RunHandler(const std::function<void()>& handler);

// Creates the application, builds the main window with makeForm, shows it and runs the loop.
// Returns the exit code: 0 after a normal run, 1 when start-up failed. Of the command line only
// the program's name is used.
int RunProgram(char* programName, const std::function<QWidget*()>& makeForm);
