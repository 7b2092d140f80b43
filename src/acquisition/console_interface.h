#pragma once

#include <QString>

// What an acquisition thread needs of the console that started it. The console implements it;
// the thread never reaches into a window. Every call may be made from the thread: the console
// queues the changes of its window to the main thread and never makes the caller wait for it.
class ConsoleDaLinha {
public:
    virtual ~ConsoleDaLinha() = default;

    // A line of the monitor log (when monitoring is on).
    virtual void Monitoragem(const QString& FMsg) = 0;
    // The run's status text (the console's status field). `texto` is one of the status texts
    // the console knows untranslated (QT_TR_NOOP); it is shown in the active language.
    virtual void MostraSituacao(const char* texto) = 0;
    // Refreshes the grid of readings.
    virtual void AtualizaGrade() = 0;
    // Brings the console to its stopped state (main thread only).
    virtual void ParaProcesso() = 0;
};
