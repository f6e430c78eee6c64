// Message boxes of the program.
