#pragma once

// The rules (mailbox/Rules.h) and the check's timer, kept in the settings
// file: the array Rules (Rules/size; Rules/N/Field, Contains, Above,
// Action and Account), and CheckEveryMinutes (0: off).
#include "mailbox/Rules.h"

#include <QStringList>
#include <cstdint>
#include <vector>

// The most rules the settings file keeps.
inline constexpr int kMostStoredRules = 10000;

// The stored rules in their order; a rule that cannot be read is left out
// and said in problems. keepUnread tells whether one left out was (or may
// have been) a Keep rule: then the Delete rules must not act alone.
std::vector<CRule> LoadRules(QStringList* problems = nullptr, bool* keepUnread = nullptr);
// Why rule cannot be kept as it is (a text too long for the file); empty
// when it can.
QString StorableRuleProblem(const CRule& rule);
// Stores them at once in place of the ones before; false with why when the
// file could not be written.
bool SaveRules(const std::vector<CRule>& rules, QString& why);

int32_t CheckEveryMinutes();
bool SetCheckEveryMinutes(int32_t minutes, QString& why);
