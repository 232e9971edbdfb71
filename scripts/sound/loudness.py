"""Loudness and true peak of a sound, measured with ffmpeg's ebur128 filter (EBU R128:
K-weighted, gated; true peak on a 4x oversampled signal). A short effect is followed by
half a second of silence, so that it fills at least one 400 ms block of the measure."""

import re
import subprocess


def measure(path):
    """(integrated loudness in LUFS, true peak in dBTP) of a WAV file."""
    out = subprocess.run(
        ['ffmpeg', '-hide_banner', '-nostats', '-i', path,
         '-af', 'apad=pad_dur=0.5,ebur128=peak=true', '-f', 'null', '-'],
        capture_output=True, text=True, check=True).stderr
    summary = out[out.rindex('Summary:'):]
    lufs = float(re.search(r'I:\s+(-?[\d.]+|-inf) LUFS', summary).group(1))
    peak = re.search(r'True peak:\s+Peak:\s+(-?[\d.]+|-inf) dBFS', summary)
    return lufs, float(peak.group(1)) if peak else float('-inf')
