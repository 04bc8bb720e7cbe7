#pragma once
// The sanitizers' defaults of a program that runs a web engine. Include it once per program, in
// the file that holds main: it defines the functions the sanitizer runtime looks up.

#if defined(__SANITIZE_ADDRESS__)
// The web engine's own code frees with a mismatched size: not ours to fix.
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }
#if defined(VELMORA_LSAN_SUPPRESSIONS)
// Leaks are looked for, except in the libraries the suppressions file names.
extern "C" const char* __lsan_default_options() {
  return "suppressions=" VELMORA_LSAN_SUPPRESSIONS ":print_suppressions=0";
}
#endif
#endif
