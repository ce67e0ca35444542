#pragma once

#include <QString>

// What the file readers need of a host, built once per fuzzing process: a Qt
// core application, hxcore's application object with its scene, and a
// private folder for files (in memory where the system offers one).
void hxFuzzInitialize(const char* program);

// `name` in the private folder.
QString hxFuzzPath(const QString& name);

// With HX_FUZZ_VERBOSE=1 in the environment, says what became of an input
// (for replaying seeds and regressions; silent while fuzzing).
void hxFuzzReport(const QString& outcome);

// Reports a broken property and aborts, so that libFuzzer keeps the input.
[[noreturn]] void hxFuzzFail(const char* property, const QString& detail);
