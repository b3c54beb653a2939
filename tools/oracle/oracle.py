#!/usr/bin/env python3
"""Independent reference for how Helixor reads an input box and writes a result label.

Nothing here shares code or method with the C++ conversions: values are exact rationals and
decimals (the standard library's `fractions`-style integer arithmetic and `decimal`), and each
rounding step is done by hand as a trader's number goes through it:

price text   the box's first 10 characters, checked against the grammar; the exact decimal
             value rounded to the 64-bit significand of an 80-bit extended (round half to
             even, with the extended type's own range and gradual underflow), that extended
             value rounded again to a double (round half to even). Too large for a double is
             an overflow; a text that does not fit is the invalid-number message.
formats      the exact decimal value of the double, rounded to 18 significant digits; that
             digit string cut to P significant digits or D decimals, whichever keeps fewer,
             rounding half up on the first dropped digit; more than P integer digits after
             rounding gives the scientific form; a value that rounds to zero is written
             without a minus sign.

The vectors file it writes (UTF-8, one case per line, fields separated by tabs):

    #helixor-oracle-vectors 1 lines=<N> seed=<S>
    T <text> <double bits, 16 hex digits> <money> <ratio> <whole>   a text that converts
    T <text> !<error box text>                                      a text that fails
    D <double bits, 16 hex digits> <money> <ratio> <whole>          a double written out

Usage: oracle.py --out FILE [--count N] [--seed S]
       oracle.py --explain -- TEXT...   (prints what the reference makes of each text)
"""

import argparse
import decimal
import math
import random
import re
import struct
import sys
from decimal import Decimal, ROUND_HALF_EVEN, ROUND_HALF_UP

PRICE_TEXT_LENGTH = 10

INVALID = "'{}' is not a valid floating point value."
OVERFLOW = "Floating point overflow."

# Exact arithmetic: no result here ever needs more than a few dozen digits, but the exact
# decimal of a double can have 767 of them.
decimal.getcontext().prec = 1000
decimal.getcontext().Emax = decimal.MAX_EMAX
decimal.getcontext().Emin = decimal.MIN_EMIN

GRAMMAR = re.compile(r"([+-]?)([0-9]*)(?:\.([0-9]*))?(?:[eE]([+-]?[0-9]+))?")


class Binary:
    """A binary floating-point type: significand bits, smallest normal exponent, largest."""

    def __init__(self, precision, emin, emax):
        self.precision = precision
        self.emin = emin
        self.emax = emax


EXTENDED = Binary(64, -16382, 16383)
DOUBLE = Binary(53, -1022, 1023)


def round_binary(num, den, fmt):
    """num/den > 0 rounded half to even into `fmt`: (q, e) with value q * 2**e, or None
    when the rounded value does not fit (an overflow to infinity)."""
    e = num.bit_length() - den.bit_length()
    # Make 2**e <= num/den < 2**(e+1).
    if e >= 0:
        if num < den << e:
            e -= 1
    elif num << -e < den:
        e -= 1
    # The weight of the last significand bit; below the smallest normal it stays fixed.
    lsb = max(e, fmt.emin) - (fmt.precision - 1)
    if lsb >= 0:
        n, d = num, den << lsb
    else:
        n, d = num << -lsb, den
    q, r = divmod(n, d)
    if 2 * r > d or (2 * r == d and q & 1):
        q += 1
    if q == 1 << fmt.precision:
        q >>= 1
        lsb += 1
    if q and q.bit_length() + lsb > fmt.emax + 1:
        return None
    return q, lsb


def double_of(sign, q, e):
    """The double sign * q * 2**e, which must be exactly representable."""
    value = math.ldexp(float(q), e)
    return -value if sign else value


def bits_of(x):
    return struct.unpack("<Q", struct.pack("<d", x))[0]


def double_from_bits(bits):
    return struct.unpack("<d", struct.pack("<Q", bits))[0]


def exact_decimal(text):
    """The text after the grammar check: (sign, N, k) meaning (-1)**sign * N * 10**k, or None."""
    body = text.strip(" ")
    m = GRAMMAR.fullmatch(body)
    if not m:
        return None
    sign, whole, frac, exp = m.groups()
    if not whole and frac is None:
        return None  # nothing between the sign and the exponent
    frac = frac or ""
    n = int((whole + frac) or "0")
    k = (int(exp) if exp else 0) - len(frac)
    return (sign == "-", n, k)


def to_binary(sign, n, k, fmt):
    """Exact n * 10**k rounded into `fmt`: (q, e), or None on overflow."""
    if n == 0:
        return 0, 0
    digits = len(str(n))
    top = digits + k  # n * 10**k < 10**top
    if top > 5000:
        return None  # beyond even the extended range
    if top < -4960:
        return 0, 0  # below half the smallest extended step
    if k >= 0:
        return round_binary(n * 10 ** k, 1, fmt)
    return round_binary(n, 10 ** -k, fmt)


def price_text(text):
    """What an input box's text yields: ('value', double) or ('error', box text)."""
    cut = text[:PRICE_TEXT_LENGTH]
    parsed = exact_decimal(cut)
    if parsed is None:
        return "error", INVALID.format(cut)
    sign, n, k = parsed
    ext = to_binary(sign, n, k, EXTENDED)
    if ext is None:
        return "error", OVERFLOW  # the extended conversion gives infinity
    q, e = ext
    if q == 0:
        return "value", -0.0 if sign else 0.0
    num, den = (q << e, 1) if e >= 0 else (q, 1 << -e)
    dbl = round_binary(num, den, DOUBLE)
    if dbl is None:
        return "error", OVERFLOW
    return "value", double_of(sign, *dbl)


def correctly_rounded(text):
    """The double nearest to the text's exact value (one rounding), for finding the texts whose
    extended-then-double value differs from it."""
    parsed = exact_decimal(text[:PRICE_TEXT_LENGTH])
    if parsed is None:
        return None
    sign, n, k = parsed
    dbl = to_binary(sign, n, k, DOUBLE)
    if dbl is None:
        return None
    return double_of(sign, *dbl)


def format_fixed(x, precision, digits, sep="."):
    """A finite double as a result label shows it."""
    zero = "0" + (sep + "0" * digits if digits else "")
    if x == 0:
        return zero
    magnitude = abs(Decimal(x))  # exact
    lead = magnitude.adjusted()
    s18 = magnitude.quantize(Decimal(1).scaleb(lead - 17), rounding=ROUND_HALF_EVEN)
    int_digits = s18.adjusted() + 1
    # The last kept digit's place: P significant digits or D decimals, whichever keeps fewer.
    unit = max(-digits, int_digits - precision)
    kept = s18.quantize(Decimal(1).scaleb(unit), rounding=ROUND_HALF_UP)
    if kept == 0:
        return zero
    minus = "-" if x < 0 else ""
    if kept.adjusted() + 1 > precision:
        sig = str(kept.scaleb(-kept.adjusted()).normalize())  # d or d.ddd
        mantissa = sig.replace(".", sep)
        return minus + mantissa + "E" + str(kept.adjusted())
    text = "{:f}".format(kept.quantize(Decimal(1).scaleb(-digits)))
    return minus + text.replace(".", sep)


def money(x):
    return format_fixed(x, 8, 2)


def ratio(x):
    return format_fixed(x, 4, 3)


def whole(x):
    return format_fixed(x, 8, 0)


# ---------------------------------------------------------------------------------------
# The cases.

# Traps a careless conversion falls into, each with what a trader must see.
TRAPS = [
    "0.125", "1000.005", "1.0585", "2.675", ".17641569", "301.348039", "9.995", "99999999.5",
    "0.005", "0.004", "-0.004", "-0.005", "-0", "-0.0", "-.", ".", "-0e5", "0", "+0", "1e3",
    "12.5", "  12.5  ", "1,5", "12a", "", "-", "+", " ", "e5", "1e", "1e+", ".e1", "1.e1",
    "12345.67891", "1234567890123", "123456789", "-0.5", "1234.5", "1.23456", "12.3456",
    "0.0005", "0.995", "99.995", "999999.995", "9999999.995", "99999.5", "9999.5",
    "1.7976931e308", "1.8e308", "-1.8e308", "1e-400", "-1e-400", "4.9e-324", "2.4e-324",
    "2.5e-324", "1e4932", "1e4933", "1e-4950", "-1e-5000", "1e99999999", "1e-9999999",
    "0e99999999", "2.2250738e-308", "1.0000005", "1.0005", "0.0625", "10.0625", "0.5", "1.5",
    "2.5", "-2.5", "1234.5", "99999999.49", "99999999.4", "4503599627370497", "0.1", "0.3",
    "1.005", "1.015", "1.025", "8.345", "1.45", "1.55", "5E-1", "5e-3", "9.9995", "9999.9995",
]

# Typed prices whose double is not the nearest one, because the extended value in between
# lies exactly on a half: found by twice_rounded_texts(240, 7).
TWICE_ROUNDED = [
    "-6.048346", "68.356541", "572.124212", ".437108468", "17.5756888", "981.641413",
    ".3236956", ".02569251", "90.585839", ".08983820", "1.750444", "6.001471", "-.47510463",
    ".287994", ".37359792", "9.29121416", "15.4969557", "52.8579580", "5.563971",
    "7.5823353", ".258789458", "-17.818384", ".5458287", "-.656028", ".627137",
    "606.727328", ".4297097", ".812635151", "-4.5799010", "83.049709", "1.72252189",
    "86.6661918", "-.7644899", ".226618", "-0.0227461", ".54821048", "280.183211",
    "22.2904833", "-.3236956", "4.8581067", "7.02888636", "-86.039161", "66.7236148",
    "4.8659192", ".8146370", ".328236", "0.231003", "67.653416", "396.332414", ".5603630",
    "-.687278", "-.2688749", ".991669254", ".8124556", "-.152878", "-.9566191", ".287994",
    "7.8764710", ".10873501", ".888500181", ".0664118", "114.856541", ".92048373",
    "411.136336", ".937278", ".89781474", "43.2251455", ".9308226", "9.059558",
    "00.7589476", "7.30753838", "-.2054063", "-.6484819", ".513488", "64.080959", ".814637",
    ".787176555", "0.1640736", "97.9149794", "1.5620560", "84.492089", "22.3371537",
    "5.751471", "45.295458", "2.149173", "3.87381818", "917.280462", ".206497", ".6653752",
    "1.1627054", "-.9520787", "-.19018206", "7.079596", ".9956816", "-.812278",
    "545.022672", "20.8310689", "-4.642401", "3.25577801", "-6.876471", "-.76595858",
    "13.3173705", "-.51540300", ".5223024", "47.0513382", ".03100376", "-.8580623",
    ".087493253", "2.110263", "1.7444577", "4.4747865", ".812278", "-62.2148930",
    "4.99731090", "-4.123529", "4.2205260", ".8191774", ".176953183", "5.97557874",
    ".97059782", "0.328014", "2.266513", ".9935002", "-22.681616", "7.87055631",
    "-0.2811390", ".814637", ".922097", "3.430423", "81.3594735", "-6.670099", "032.110792",
    ".890847", ".67008297", ".47578318", "5.2007409", "7.16415362", "71.820411", ".8011934",
    "2.524173", ".195257", "4.42363054", ".370477476", "699.132047", "0.908387",
    "97.534084", "206.947457", "456.948836", "655.422663", "-9.2134741", "334.667586",
    "8.799817", "36.7519247", ".330614247", "011.403308", ".256744", "9.8426342",
    "5.3597302", ".54175508", ".970887", "-67.695214", "284.894914", "-0.412994",
    "53.014208", ".137253", "15.9224831", ".665854530", "-.97362398", ".438424701",
    "-5.826654", "5.8461341", "03.071048", "872.039828", "-0.9409941", "2.329013",
    ".0741910", ".9220970", ".892762", "-4.29509900", "39.579542", "7.8920960", "23.538354",
    "-.437389", "-1.254274", "84.887791", "1.28149594", "-69.262791", ".401925114",
    ".8986595", "02.032138", "5.56862857", "-0.31574990", "8.700183", "8.612317",
    "5.35238448", "-.462006", "05.9068079", ".6136934", ".986512", "4.03845345",
    "158.650582", "5.295404", ".513488", "81.007911", ".398431014", "2.2630633",
    "056.246143", "-0.375111", "065.461036", "4.376471", ".843528", "22.539771",
    "36.1298724", "54.217333", "71.757714", ".200192465", "684.999212", ".018156541",
    "8.6844557", ".9530806", ".843528", "7.43368487", "02.7810724", ".1077223", ".17552537",
    "-50.160107", "-.77982572", "761.461703", "00.7513127", "5.94353650", "8.09737171",
    "85.4875197", "04.720526", "527.039828", "3.03268567", "3.944577", "88.0994332",
    ".9264598", ".908387", ".700988",
]


# Known doubles to write out, by bit pattern or value.
SPECIAL_DOUBLES = [
    0.0, -0.0, 5e-324, -5e-324, 2.2250738585072014e-308, 2.225073858507201e-308,
    1.7976931348623157e308, -1.7976931348623157e308, 0.125, -0.125, 0.375, 0.625, 0.875,
    2.675, 1000.005, 1.0585, 9.995, 99999999.5, 99999999.49999999, 1e8, 1e8 - 1, 1e9, 1e15,
    1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22, 1e23, 1e300, 0.005, 0.0005, 0.5, 1.5, 2.5,
    9999.5, 99999.5, 0.9995, 9.9995, 123456789.0, 1234.5, -0.5, -3.0,
]


def rng_digits(rng, count):
    return "".join(rng.choice("0123456789") for _ in range(count))


def typed_decimal(rng):
    """A number as a trader might type it, with the odd extra."""
    parts = []
    if rng.random() < 0.15:
        parts.append(rng.choice("+-"))
    whole_len = rng.choice([0, 1, 1, 2, 2, 3, 3, 4, 5, 6, 7, 8, 9, 10])
    parts.append(rng_digits(rng, whole_len))
    if rng.random() < 0.75:
        parts.append(".")
        parts.append(rng_digits(rng, rng.choice([0, 1, 2, 2, 3, 3, 4, 5, 6, 7, 8, 9])))
    if rng.random() < 0.12:
        parts.append(rng.choice("eE"))
        if rng.random() < 0.5:
            parts.append(rng.choice("+-"))
        parts.append(str(rng.choice([0, 1, 2, 5, 8, 9, 10, 15, 20, 99, 300, 307, 308, 309, 320,
                                     323, 324, 330, 999, 4931, 4932, 4933, 4950, 4951])))
    text = "".join(parts)
    if rng.random() < 0.05:
        text = " " * rng.randint(1, 3) + text
    if rng.random() < 0.05:
        text = text + " " * rng.randint(1, 3)
    return text


JUNK_ALPHABET = "0123456789" * 3 + "+-.eE  ,xa$%\u00e9\u0661\uff11"


def junk_text(rng):
    return "".join(rng.choice(JUNK_ALPHABET) for _ in range(rng.randint(0, 13)))


def tie_text(rng):
    """Prices that end exactly on a half at the place a format cuts, and carries."""
    kind = rng.randrange(6)
    if kind == 0:  # money: x.xx5
        return "%d.%02d5" % (rng.choice([0, 1, 9, 99, rng.randrange(100000)]), rng.randrange(100))
    if kind == 1:  # ratio: 4 significant digits then 5
        d = rng.randrange(1000, 10000)
        point = rng.randrange(0, 5)
        s = str(d) + "5"
        return (s[:point] + "." + s[point:]) if point else "0." + "0" * rng.randrange(2) + s
    if kind == 2:  # whole: n.5
        return "%d.5" % rng.randrange(100000000)
    if kind == 3:  # nines that carry into a new digit
        n = rng.randrange(1, 9)
        f = rng.randrange(0, 4)
        return "9" * n + ("." + "9" * f if f else "") + "5"[: 1 if f or n < 9 else 0]
    if kind == 4:  # just below and above a half
        base = "%d.%02d" % (rng.randrange(10000), rng.randrange(100))
        return base + rng.choice(["49", "499", "4999", "51", "501"])
    return "-" + "%d.%02d5" % (rng.randrange(1000), rng.randrange(100))


def random_bits_double(rng):
    while True:
        x = double_from_bits(rng.getrandbits(64))
        if math.isfinite(x):
            return x


def trader_double(rng):
    """A double of the magnitudes labels really show."""
    e = rng.randint(-40, 40)
    m = rng.getrandbits(52) | (1 << 52)
    x = math.ldexp(m, e - 52)
    return -x if rng.random() < 0.3 else x


def dyadic_double(rng):
    """Exact binary fractions: many of them are exact ties for a format."""
    j = rng.randint(1, 14)
    n = rng.randrange(1, 1 << rng.randint(1, 40))
    x = n / (1 << j)
    return -x if rng.random() < 0.2 else x


def boundary_double(rng):
    """Neighbours of the places where the written form changes."""
    anchors = [0.005, 0.0005, 0.5, 0.995, 9.995, 99999999.5, 1e8, 1e4, 9999.5, 99999.995,
               5e-324, 2.2250738585072014e-308, 1.7976931348623157e308, 1e-300, 1e300,
               0.125, 1000.005, 2.675, 1.0585]
    x = rng.choice(anchors) * rng.choice([1, 1, 1, 10, 0.1, 100, 0.01])
    for _ in range(rng.randint(0, 3)):
        x = math.nextafter(x, rng.choice([math.inf, -math.inf]))
    if not math.isfinite(x):
        x = 1.7976931348623157e308
    return -x if rng.random() < 0.3 else x


def twice_rounded_texts(count, seed):
    """Searches typed decimals of up to 10 characters whose extended value lies exactly on the
    midpoint between two doubles and whose double therefore differs from the nearest one.
    About one typed price in twenty thousand is such a text; the list below was found so."""
    rng = random.Random(seed)
    found = []
    while len(found) < count:
        nd = rng.randint(6, 9)
        digits = rng_digits(rng, nd)
        point = rng.randint(0, nd)
        text = ("-" if rng.random() < 0.2 else "") + digits[:point] + "." + digits[point:]
        sign, n, k = exact_decimal(text)
        if n == 0:
            continue
        q, _ = to_binary(sign, n, k, EXTENDED)
        if q & 0x7FF != 0x400:  # the 11 bits a double drops: exactly one half
            continue
        if bits_of(price_text(text)[1]) != bits_of(correctly_rounded(text)):
            found.append(text)
    return found


def t_line(text):
    kind, result = price_text(text)
    if kind == "error":
        return "T\t%s\t!%s" % (text, result)
    return "T\t%s\t%016x\t%s\t%s\t%s" % (text, bits_of(result), money(result), ratio(result),
                                          whole(result))


def d_line(x):
    return "D\t%016x\t%s\t%s\t%s" % (bits_of(x), money(x), ratio(x), whole(x))


def generate(count, seed):
    rng = random.Random(seed)
    lines = [t_line(t) for t in TRAPS + TWICE_ROUNDED]
    lines += [d_line(x) for x in SPECIAL_DOUBLES]
    makers = [
        (0.36, lambda: t_line(typed_decimal(rng))),
        (0.07, lambda: t_line(junk_text(rng))),
        (0.10, lambda: t_line(tie_text(rng))),
        (0.17, lambda: d_line(random_bits_double(rng))),
        (0.17, lambda: d_line(trader_double(rng))),
        (0.08, lambda: d_line(dyadic_double(rng))),
        (0.05, lambda: d_line(boundary_double(rng))),
    ]
    weights = [w for w, _ in makers]
    funcs = [f for _, f in makers]
    remaining = max(0, count - len(lines))
    for f in rng.choices(funcs, weights, k=remaining):
        lines.append(f())
    return lines


def explain(text):
    kind, result = price_text(text)
    if kind == "error":
        return "%r -> %s" % (text, result)
    direct = correctly_rounded(text)
    note = "" if direct is None or bits_of(direct) == bits_of(result) else \
        "  (one rounding would give %r)" % direct
    return "%r -> %r [%016x] money %s ratio %s whole %s%s" % (
        text, result, bits_of(result), money(result), ratio(result), whole(result), note)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--out")
    ap.add_argument("--count", type=int, default=1_000_000)
    ap.add_argument("--seed", type=int, default=20240611)
    ap.add_argument("--explain", action="store_true",
                    help="print what the reference makes of each TEXT (put -- before them)")
    ap.add_argument("texts", nargs="*", metavar="TEXT")
    args = ap.parse_args()
    if args.explain:
        for t in args.texts:
            print(explain(t))
        return 0
    if not args.out:
        ap.error("--out or --explain is needed")
    lines = generate(args.count, args.seed)
    tmp = args.out + ".part"
    with open(tmp, "w", encoding="utf-8", newline="\n") as f:
        f.write("#helixor-oracle-vectors 1 lines=%d seed=%d\n" % (len(lines), args.seed))
        f.write("\n".join(lines))
        f.write("\n")
    import os
    os.replace(tmp, args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
