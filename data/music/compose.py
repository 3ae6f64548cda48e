#!/usr/bin/env python3
"""Writes the background melodies of the program as Standard MIDI Files.

Run once from this folder: python3 compose.py. The tunes are public-domain
melodies (a Chinese folk song, Beethoven, a nursery round) set here with a
simple bass. One of them is written as an RMI file (RIFF-wrapped MIDI).
"""
import struct

TPQ = 480  # ticks per quarter note

# Scale degrees of C major (numbered notation): 1 = C4 = 60.
DEGREE = {1: 0, 2: 2, 3: 4, 4: 5, 5: 7, 6: 9, 7: 11}


def pitch(note, base=60):
    """'5' -> G4, '1+' -> C5, '6-' -> A3, '0' -> rest."""
    if note == '0':
        return None
    p = base + DEGREE[int(note[0])]
    p += 12 * note.count('+') - 12 * note.count('-')
    return p


def varlen(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


def track(events):
    """events: (tick, bytes) pairs; written sorted with an end of track."""
    data = b''
    now = 0
    for tick, msg in sorted(events, key=lambda e: (e[0], e[1][0] & 0xF0 != 0x80)):
        data += varlen(tick - now) + msg
        now = tick
    data += varlen(0) + b'\xff\x2f\x00'
    return b'MTrk' + struct.pack('>I', len(data)) + data


def voice(channel, program, notes, volume, base=60, legato=0.9):
    """notes: list of (note, beats). Returns events of one channel."""
    ev = [(0, bytes([0xC0 | channel, program])),
          (0, bytes([0xB0 | channel, 7, volume]))]
    t = 0
    for note, beats in notes:
        length = int(beats * TPQ)
        p = pitch(note, base)
        if p is not None:
            ev.append((t, bytes([0x90 | channel, p, 88])))
            ev.append((t + int(length * legato), bytes([0x80 | channel, p, 0])))
        t += length
    return ev


def parse(text):
    """'3 3 5/2 6' -> [(3,1),(3,1),(5,0.5),(6,1)]: '/2' halves, '*2' doubles, '.' dots."""
    out = []
    for word in text.split():
        beats = 1.0
        while word[-2:] in ('/2', '*2', '*3', '*4') or word.endswith('.'):
            if word.endswith('.'):
                beats *= 1.5
                word = word[:-1]
            elif word.endswith('/2'):
                beats /= 2
                word = word[:-2]
            else:
                beats *= int(word[-1])
                word = word[:-2]
        out.append((word, beats))
    return out


def smf(bpm, title, voices):
    tempo = 60_000_000 // bpm
    meta = [(0, b'\xff\x03' + varlen(len(title)) + title),
            (0, b'\xff\x51\x03' + struct.pack('>I', tempo)[1:]),
            (0, b'\xff\x58\x04\x04\x02\x18\x08')]
    tracks = [track(meta)] + [track(v) for v in voices]
    header = b'MThd' + struct.pack('>IHHH', 6, 1, len(tracks), TPQ)
    return header + b''.join(tracks)


def rmi(midi):
    data = b'data' + struct.pack('<I', len(midi)) + midi
    if len(midi) % 2:
        data += b'\x00'
    return b'RIFF' + struct.pack('<I', 4 + len(data)) + b'RMID' + data


# 茉莉花 (Jasmine Flower), folk song.
JASMINE = parse("""
3/2 3/2 5/2 6/2 1+/2 1+/2 6/2 5/2  5 6/2 5/2 5*2
3/2 3/2 5/2 6/2 1+/2 1+/2 6/2 5/2  5 6/2 5/2 5*2
5 5 5 3/2 5/2  6 6 5*2
3 2/2 3/2 5 3/2 2/2  1 1/2 2/2 1*2
3/2 2/2 1/2 3/2 2. 3/2  5 6/2 1+/2 5*2
2 3/2 5/2 2/2 3/2 1/2 6-/2  5-*2 0*2
6-/2 1/2 2/2 3/2 1/2 2/2 1/2 6-/2  5-*4
""")
JASMINE_BASS = parse("1--*4 1--*4 1--*4 1--*4 1--*4 4--*4 5--*4 1--*4 "
                     "1--*4 5--*4 5--*4 5--*4 1--*4 1--*4")

# Ode to Joy, Beethoven.
ODE = parse("""
3 3 4 5  5 4 3 2  1 1 2 3  3. 2/2 2*2
3 3 4 5  5 4 3 2  1 1 2 3  2. 1/2 1*2
2 2 3 1  2 3/2 4/2 3 1  2 3/2 4/2 3 2  1 2 5-*2
3 3 4 5  5 4 3 4/2 2/2  1 1 2 3  2. 1/2 1*2
""")
ODE_BASS = parse("""
1--*2 5--*2  5--*2 5--*2  1--*2 1--*2  5--*2 5--*2
1--*2 5--*2  5--*2 5--*2  1--*2 1--*2  5--*2 1--*2
5--*2 1--*2  5--*2 1--*2  5--*2 1--*2  5--*2 5--*2
1--*2 5--*2  5--*2 5--*2  1--*2 1--*2  5--*2 1--*2
""")

# Frère Jacques (两只老虎), round.
ROUND = parse("""
1 2 3 1  1 2 3 1  3 4 5*2  3 4 5*2
5/2 6/2 5/2 4/2 3 1  5/2 6/2 5/2 4/2 3 1  1 5- 1*2  1 5- 1*2
""")
ROUND_BASS = parse("1--*4 " * 8)

TUNES = [
    ('molihua.mid', 84, '茉莉花'.encode('gbk'),
     [voice(0, 73, JASMINE, 110), voice(1, 48, JASMINE_BASS, 60, legato=0.98)]),
    ('huanlesong.mid', 112, '欢乐颂'.encode('gbk'),
     [voice(0, 0, ODE, 110), voice(1, 32, ODE_BASS, 80)]),
    ('liangzhilaohu.rmi', 120, '两只老虎'.encode('gbk'),
     [voice(0, 10, ROUND, 110), voice(1, 33, ROUND_BASS, 70)]),
]

if __name__ == '__main__':
    for name, bpm, title, voices in TUNES:
        data = smf(bpm, title, voices)
        if name.endswith('.rmi'):
            data = rmi(data)
        with open(name, 'wb') as f:
            f.write(data)
        print(name, len(data), 'bytes')
