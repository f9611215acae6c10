#!/usr/bin/python3
"""Writes COUNT lines for judging CNPs in a database beside `cnp validate`:
valid CNPs read from VALID_FILE, some of them with one digit changed,
random 13-digit strings, texts too short or too long, separators, letters,
control bytes and non-ASCII letters; every line valid UTF-8 without NUL or
CR, which a database text column can hold as it is.

    make_lines.py COUNT SEED VALID_FILE > lines.txt
"""
import random
import sys


def mutated(cnp, draw):
    position = draw.randrange(13)
    digit = str((int(cnp[position]) + draw.randrange(1, 10)) % 10)
    return cnp[:position] + digit + cnp[position + 1:]


def odd(cnp, draw):
    kinds = [
        lambda: cnp[:draw.randrange(13)],
        lambda: cnp + str(draw.randrange(10)),
        lambda: cnp[:1] + " " + cnp[1:7] + " " + cnp[7:],
        lambda: cnp[:3] + "-" + cnp[3:],
        lambda: cnp[:5] + "\t" + cnp[5:],
        lambda: cnp[:4] + "O" + cnp[5:],
        lambda: cnp[:6] + "ș" + cnp[7:],
        lambda: cnp[:2] + "\x01" + cnp[3:],
        lambda: " " + cnp,
        lambda: "0" + cnp[1:],
        lambda: "".join(draw.choice("0123456789") for _ in range(draw.randrange(1, 30))),
    ]
    return draw.choice(kinds)()


def main():
    count, seed, valid_file = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    with open(valid_file, encoding="ascii") as lines:
        valid = [line.strip() for line in lines if line.strip()]
    draw = random.Random(seed)
    out = []
    for _ in range(count):
        roll = draw.random()
        cnp = draw.choice(valid)
        if roll < 0.4:
            out.append(cnp)
        elif roll < 0.6:
            out.append(mutated(cnp, draw))
        elif roll < 0.8:
            out.append("".join(draw.choice("0123456789") for _ in range(13)))
        else:
            out.append(odd(cnp, draw))
    sys.stdout.write("".join(line + "\n" for line in out))


if __name__ == "__main__":
    main()
