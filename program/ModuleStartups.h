#pragma once
// The program's module initialisers, in module order. Each appends its
// module's hooks to the hook lists (and builds the module's shared tables);
// none sets its module up by itself. Runs the table once per process (later
// calls do nothing), before the host runs the hook lists, in the order of
// this table rather than in the unspecified order of static initialisers.

void RunModuleStartups();
