#pragma once

// The rules (mailbox/Rules.h) and the check's timer, kept in the settings
// file: the array Rules (Rules/size; Rules/N/Field, Contains, Above,
// Action and Account), and CheckEveryMinutes (0: off).
#include "mailbox/Rules.h"

#include <QStringList>
#include <cstdint>
#include <vector>

// The stored rules in their order; a rule that cannot be read is left out
// and said in problems.
std::vector<CRule> LoadRules(QStringList* problems = nullptr);
// Stores them at once in place of the ones before; false with why when the
// file could not be written.
bool SaveRules(const std::vector<CRule>& rules, QString& why);

int32_t CheckEveryMinutes();
bool SetCheckEveryMinutes(int32_t minutes, QString& why);
