#ifndef TAVELO_FORMSETTINGS_H
#define TAVELO_FORMSETTINGS_H

#include "fsettings.h"
#include "levels.h"

// The settings dialog with the chosen values. A value changes the moment the
// user picks it; combo items selected from code leave the fields alone (the
// boxes report only activated()), so whoever selects items writes the fields.
// The window fills it from its settings before each run and reads it back
// when it is accepted; the players choice is read from cmbPlayers.
class formsettings : public fsettings {
    Q_OBJECT
public:
    static constexpr int DefaultRules = 0;   // International
    static constexpr int DefaultSize = 2;    // 10 squares
    static constexpr int DefaultLevel = levels::Default;
    static constexpr int DefaultPlayers = 0; // Human-Computer

    explicit formsettings(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false);
    ~formsettings() override;

    int rulesIdx = DefaultRules;
    int sizeIdx = DefaultSize;
    int levelIdx = DefaultLevel;
    bool giveAway = false;

public slots:
    void setDefaults();
    void setRules(int index);
    void setBSize(int index);
    void setLevel(int index);
    // The check box state: 0 off, 2 on; the intermediate 1 changes nothing.
    void setGiveAway(int state);
};

#endif
