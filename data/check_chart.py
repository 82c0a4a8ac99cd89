#!/usr/bin/env python3
"""Validate the template chart of accounts (chart_2013.tsv).

The chart is loaded into every new account set, so a broken row would only
show up later as a missing parent, a duplicate mnemonic or a wrong balance
side in the ledgers. Exits non-zero and names each problem found.

Usage: check_chart.py [path]   (default: chart_2013.tsv beside this script)
"""
import os
import re
import sys

HEADER = ["itembm", "itemmc", "zl", "jhd", "shortmc", "xjyh", "xjll", "gdzc", "ljzj"]
# Full code length of levels 1..6 for segment lengths 4,3,2,2,2,2.
LEVEL_LENGTHS = [4, 7, 9, 11, 13, 15]
# Contra accounts keep a credit balance although their class is assets.
CONTRA_CREDIT = {"1602", "1622", "1702", "1407"}
# Level-1 accounts of the 2013 small-business standard; all must be present.
STANDARD_LEVEL1 = {
    "1001": "库存现金", "1002": "银行存款", "1012": "其他货币资金", "1101": "短期投资", "1121": "应收票据",
    "1122": "应收账款", "1123": "预付账款", "1131": "应收股利", "1132": "应收利息", "1221": "其他应收款",
    "1401": "材料采购", "1402": "在途物资", "1403": "原材料", "1404": "材料成本差异", "1405": "库存商品",
    "1407": "商品进销差价", "1408": "委托加工物资", "1411": "周转材料", "1421": "消耗性生物资产",
    "1501": "长期债券投资", "1511": "长期股权投资", "1601": "固定资产", "1602": "累计折旧", "1604": "在建工程",
    "1605": "工程物资", "1606": "固定资产清理", "1621": "生产性生物资产", "1622": "生产性生物资产累计折旧",
    "1701": "无形资产", "1702": "累计摊销", "1801": "长期待摊费用", "1901": "待处理财产损溢", "2001": "短期借款",
    "2201": "应付票据", "2202": "应付账款", "2203": "预收账款", "2211": "应付职工薪酬", "2221": "应交税费",
    "2231": "应付利息", "2232": "应付利润", "2241": "其他应付款", "2401": "递延收益", "2501": "长期借款",
    "2701": "长期应付款", "3001": "实收资本", "3002": "资本公积", "3101": "盈余公积", "3103": "本年利润",
    "3104": "利润分配", "4001": "生产成本", "4101": "制造费用", "4301": "研发支出", "4401": "工程施工",
    "4403": "机械作业", "5001": "主营业务收入", "5051": "其他业务收入", "5111": "投资收益", "5301": "营业外收入",
    "5401": "主营业务成本", "5402": "其他业务成本", "5403": "营业税金及附加", "5601": "销售费用", "5602": "管理费用",
    "5603": "财务费用", "5711": "营业外支出", "5801": "所得税费用",
}
# Income accounts are credit; every other profit-and-loss account is an expense (debit).
INCOME_CREDIT = {"5001", "5051", "5111", "5301"}
FLAGS = ["xjyh", "xjll", "gdzc", "ljzj"]
MNEMONIC = re.compile(r"^[A-Z0-9]+$")


def top_of(code):
    return code[:LEVEL_LENGTHS[0]]


def expected_direction(code):
    """Balance side of a level-1 account: 1 debit, 0 credit."""
    cls = code[0]
    if cls == "1":
        return 0 if code in CONTRA_CREDIT else 1
    if cls == "5":
        return 0 if code in INCOME_CREDIT else 1
    return 1 if cls == "4" else 0


def expected_flags(code):
    top = top_of(code)
    return {
        "xjyh": int(top in ("1001", "1002")),
        "xjll": int(top in ("1001", "1002", "1012")),
        "gdzc": int(top == "1601"),
        "ljzj": int(code == "1602"),
    }


def check(path):
    errors = []
    with open(path, "rb") as f:
        raw = f.read()
    if b"\r" in raw:
        errors.append("file contains CR characters; LF line ends only")
    try:
        text = raw.decode("utf-8")
    except UnicodeDecodeError as e:
        return [f"not valid UTF-8: {e}"], None
    if text.startswith("\ufeff"):
        errors.append("file starts with a byte-order mark")
        text = text[1:]
    if not text.endswith("\n"):
        errors.append("last line has no LF")
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    if not lines or lines[0].split("\t") != HEADER:
        errors.append("header must be: " + "\\t".join(HEADER))
        return errors, None

    rows = {}
    order = []
    mnemonics = {}
    for n, line in enumerate(lines[1:], start=2):
        cols = line.split("\t")
        if len(cols) != len(HEADER):
            errors.append(f"line {n}: {len(cols)} columns, expected {len(HEADER)}")
            continue
        r = dict(zip(HEADER, cols))
        code = r["itembm"]
        where = f"line {n} ({code})"
        if not code.isdigit() or not code.isascii():
            errors.append(f"{where}: code is not digits only")
            continue
        if len(code) not in LEVEL_LENGTHS:
            errors.append(f"{where}: code length {len(code)} fits no level")
            continue
        if code in rows:
            errors.append(f"{where}: duplicate code")
            continue
        if order and code <= order[-1]:
            errors.append(f"{where}: not sorted after {order[-1]}")
        if not r["itemmc"].strip():
            errors.append(f"{where}: empty name")
        elif len(r["itemmc"]) > 60:
            errors.append(f"{where}: name longer than 60 characters")
        if r["zl"] != code[0] or code[0] not in "12345":
            errors.append(f"{where}: zl {r['zl']!r} must equal the first digit 1..5")
        if r["jhd"] not in ("0", "1"):
            errors.append(f"{where}: jhd {r['jhd']!r} not 0/1")
        for flag in FLAGS:
            if r[flag] not in ("0", "1"):
                errors.append(f"{where}: {flag} {r[flag]!r} not 0/1")
            elif int(r[flag]) != expected_flags(code)[flag]:
                errors.append(f"{where}: {flag} should be {expected_flags(code)[flag]}")
        m = r["shortmc"]
        if not MNEMONIC.match(m):
            errors.append(f"{where}: mnemonic {m!r} must match ^[A-Z0-9]+$")
        elif m in mnemonics:
            errors.append(f"{where}: mnemonic {m} already used by {mnemonics[m]}")
        else:
            mnemonics[m] = code
        rows[code] = r
        order.append(code)

    counts = [0] * len(LEVEL_LENGTHS)
    for code in order:
        r = rows[code]
        level = LEVEL_LENGTHS.index(len(code)) + 1
        counts[level - 1] += 1
        if level > 1:
            parent = code[:LEVEL_LENGTHS[level - 2]]
            if parent not in rows:
                errors.append(f"{code}: parent {parent} missing")
            else:
                if rows[parent]["zl"] != r["zl"]:
                    errors.append(f"{code}: class differs from parent {parent}")
                if rows[parent]["jhd"] != r["jhd"]:
                    errors.append(f"{code}: direction differs from parent {parent}")
    for code, name in STANDARD_LEVEL1.items():
        if code not in rows:
            errors.append(f"{code} {name}: level-1 account missing")
        elif rows[code]["itemmc"] != name:
            errors.append(f"{code}: name should be {name}")
    for code in order:
        if len(code) != LEVEL_LENGTHS[0]:
            continue
        if code not in STANDARD_LEVEL1:
            errors.append(f"{code}: not a level-1 account of the standard")
        if rows[code]["jhd"] != str(expected_direction(code)):
            errors.append(f"{code}: jhd should be {expected_direction(code)}")
    for code in sorted(CONTRA_CREDIT):
        if code not in rows:
            errors.append(f"{code}: contra account missing")
        elif rows[code]["jhd"] != "0":
            errors.append(f"{code}: contra account must be credit (jhd 0)")
    return errors, counts


def main():
    default = os.path.join(os.path.dirname(os.path.abspath(__file__)), "chart_2013.tsv")
    path = sys.argv[1] if len(sys.argv) > 1 else default
    try:
        errors, counts = check(path)
    except OSError as e:
        print(f"{path}: {e}", file=sys.stderr)
        return 2
    if counts:
        for level, c in enumerate(counts, start=1):
            if c:
                print(f"level {level}: {c} accounts")
        print(f"total: {sum(counts)} accounts")
    for e in errors:
        print(f"{path}: {e}", file=sys.stderr)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
