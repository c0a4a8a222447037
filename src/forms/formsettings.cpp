#include "formsettings.h"

formsettings::formsettings(QWidget* parent, const char* name, bool modal)
    : fsettings(parent, name, modal)
{
    setDefaults();
    connect(cmbRules, &QComboBox::activated, this, &formsettings::setRules);
    connect(cmbSize, &QComboBox::activated, this, &formsettings::setBSize);
    connect(cmbLevel, &QComboBox::activated, this, &formsettings::setLevel);
    connect(chGiveAway, &QCheckBox::stateChanged, this, &formsettings::setGiveAway);
}

formsettings::~formsettings() = default;

void formsettings::setDefaults()
{
    cmbPlayers->setCurrentIndex(DefaultPlayers);
    cmbRules->setCurrentIndex(DefaultRules);
    cmbSize->setCurrentIndex(DefaultSize);
    cmbLevel->setCurrentIndex(DefaultLevel);
    chGiveAway->setChecked(false);
    rulesIdx = cmbRules->currentIndex();
    sizeIdx = cmbSize->currentIndex();
    levelIdx = cmbLevel->currentIndex();
    giveAway = chGiveAway->checkState() != Qt::Unchecked;
}

void formsettings::setRules(int index)
{
    rulesIdx = index;
}

void formsettings::setBSize(int index)
{
    sizeIdx = index;
}

void formsettings::setLevel(int index)
{
    levelIdx = index;
}

void formsettings::setGiveAway(int state)
{
    if (state == Qt::Unchecked)
        giveAway = false;
    else if (state == Qt::Checked)
        giveAway = true;
}
