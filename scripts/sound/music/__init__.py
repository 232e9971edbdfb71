"""The two tracks: instruments, notation, the sequencer and its mixdown, each
theme's composition, and tracks.py that renders and encodes them."""
