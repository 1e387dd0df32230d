# The readers of outside input of the installation tools: the environment
# files the installer helper edits, and setup's event script.
gcv_add_fuzz_target(env_file SOURCES fuzz/env_file_fuzz.cpp DEPS install_tools)
gcv_add_fuzz_target(event_script SOURCES fuzz/event_script_fuzz.cpp DEPS install_tools)
