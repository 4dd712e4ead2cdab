#pragma once

// The window with a panel on each channel, for tests. The catcher exists before anything can
// show a box, and the panels outlive the window that talks to them.

#include "FakePanel.h"
#include "MainU.h"
#include "ModalCatcher.h"
#include "Operator.h"
#include "PtyPanel.h"

#include <QByteArray>
#include <QString>

struct Bench
{
    ModalCatcher catcher;
    FakePanel tcp;
    PtyPanel serial;
    TForm1 form;

    // Shows the window with both channels down.
    Bench();

    // Connects to the TCP panel: true once the link is up and the connect notice, alone,
    // has come and gone. Clears the catcher.
    bool ConnectTcp();
    // Opens the serial panel's port: true once it is open and no box has shown. Clears the
    // catcher.
    bool OpenSerial();
    // Brings up "tcp", "serial", "both" (TCP first) or "none".
    bool Up(const QString& channels);
    // The channel that stays up while `link` is tested down, to catch a send on the wrong one.
    bool OtherUp(const QString& link);
    // Brings the window to the front: focus changes reach it only while it is active.
    bool Activate();

    template <typename T = QWidget> T* Get(const char* name) const
    {
        return Operator::Find<T>(&form, name);
    }

    // Runs one of the window's slots directly: a disabled control's handler can still run.
    void Invoke(const QByteArray& slot);

    // Waits for what each panel should get, then lets a while pass to prove nothing more comes.
    void CompareWire(const QByteArray& overTcp, const QByteArray& overSerial);
    // The bytes on `link`'s panel, nothing on the other.
    void CompareOn(const QString& link, const QByteArray& bytes);
};
