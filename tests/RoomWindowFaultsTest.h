#pragma once
/// Qt Test of faults a new user met in the room flow's window, where the room shares the shell's
/// mending with the shelter. Run with QT_QPA_PLATFORM=offscreen.

#include <QObject>

class RoomWindowFaultsTest : public QObject {
    Q_OBJECT
  private slots:
    void fitIsTheRoomScenesFit_data();
    void fitIsTheRoomScenesFit();
    void flowLinesGoWithTheReplacedRoom();
};
