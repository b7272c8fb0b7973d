/*
 * Defines the shared theExModule object, whose constructor passes "bin" to SetDllDir.
 */
#include "ExModule.h"

ExModule theExModule;

ExModule::ExModule() { SetDllDir(QStringLiteral("bin")); }

ExModule::~ExModule() = default;

void ExModule::Load() {}

void ExModule::Unload() {}
