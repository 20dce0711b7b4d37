// Two commands of the grid's context menu for whoever studies runs:
// "Zufall mit Dichte …", a random field at a density the user gives, and
// "Verlauf speichern …", the current run's generations as CSV.
#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <string>

class QAction;
class QMenu;
class QWidget;
class RunRecord;
class Session;
class TFieldCommands;

class TRunCommands : public QObject {
public:
    // For the window, its session, whose field and run they are, and the
    // commands on the field, in whose menu they are.
    TRunCommands(QWidget *window, Session &session, TFieldCommands *commands);

    QAction *actRandomDensity; // "Zufall mit Dichte …"
    QAction *actSaveCourse; // "Verlauf speichern …"

    // Fills the field as Zufall does, at percent % (0 to 100) in place of
    // one half: the batch's field of the seed at that density, which at 50 %
    // is ZUFALL's. One change of the user's.
    void fillRandom(int percent, std::uint32_t seed);
    // The percentage the dialog offers: the last one given, 50 at first.
    int percent() const { return m_percent; }

    // The run's generations from its start to the current one, as the
    // panel counts them: "generation,live,changed,boundary", a row each.
    static std::string courseCsv(const RunRecord &run);
    // Writes that to path as patterns are saved.
    bool saveCourse(const QString &path);

private:
    QWidget *m_window;
    Session &m_session;
    TFieldCommands *m_commands;
    int m_percent = 50;
};
