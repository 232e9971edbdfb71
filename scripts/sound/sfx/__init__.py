"""The sound effects, one family a file (interface, voices, water, impacts, ...).

Every module here is loaded, and each function marked @sound(...) makes the effect
of that name: it takes a random.Random seeded with its `seed` and returns plain
float samples, which are cleaned up and normalised to `peak_db` before writing.
A new effect goes into its family's file (or a new family file) with the next free
seed: seeds are unique, and the README lists the effects in seed order."""
