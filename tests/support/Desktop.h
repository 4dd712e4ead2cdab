#pragma once

// The real executable under a real X server and window manager, worked with xdotool.

#include <QProcess>
#include <QRect>
#include <QTemporaryDir>

#include <optional>

class Desktop
{
public:
    // Starts Xvfb on a free display, and openbox.
    Desktop();
    ~Desktop();

    QProcess program;

    // Starts the program, on another display when one is given.
    void Launch(const QStringList& arguments = {}, const std::optional<QString>& display = {});
    // Launches and waits for the window to be active.
    bool Start(const QStringList& arguments = {});
    // Waits for the process to end while the panels go on reading.
    bool WaitForEnd(int timeoutMs);
    // Waits until the program has worked off its input, or is stuck in a call.
    bool WaitUntilAsleep();
    void StopXServer();

    // Runs xdotool; "WINDOW" in the command stands for the main window.
    QString Do(const QString& command);
    // Clicks a point of the main window's client area.
    void Click(QPoint at, int times = 1);
    void TypeOver(const QString& text);
    bool WaitForBox();
    bool WaitForMainWindow();

    QRect Screen() const { return {0, 0, 1280, 1024}; }
    // Of the active window, with the window manager's frame.
    QRect OuterGeometry();
    QString Property(const QString& name);

private:
    QString Run(const QString& tool, const QStringList& arguments);
    QString ActiveWindow() { return Do(QStringLiteral("getactivewindow")); }

    QTemporaryDir m_home;
    QProcessEnvironment m_environment;
    QProcess m_server;
    QProcess m_manager;
    QString m_window;
};
