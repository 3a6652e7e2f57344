#!/usr/bin/env python3
"""Writes the small seed corpus of the fuzz targets under fuzz/corpus/<target>/.

The seeds are a handful of well-formed inputs and near misses, enough for the
fuzzer to find the formats' structure quickly. Run it again after changing it;
the files it writes are committed.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
KEY = "fuzzer"  # the key the account file and data folder targets read with
MARKER = b"__LedgerKeeper__"


def utf16(text):
    return text.encode("utf-16-le")


def line(fields):
    """An account line of 28 fields, each followed by a comma, then a line feed."""
    assert len(fields) == 28, len(fields)
    return "".join(f + "," for f in fields) + "\n"


def record(name="A", url="", stem="", count="0", kind="0", slots="0", comment="", password=""):
    fields = ["", name, url, "", stem, "", "0", count, kind, "", slots]
    fields += ["0", password, "", ""] + ["0", "", "", ""] * 3
    fields += [comment]
    return line(fields)


def scramble(units_bytes, key):
    if not key:
        return units_bytes
    k = [ord(c) for c in key]
    out = bytearray()
    for i in range(0, len(units_bytes) - 1, 2):
        (u,) = struct.unpack_from("<H", units_bytes, i)
        out += struct.pack("<H", u ^ k[(i // 2) % len(k)])
    return bytes(out)


def header(count, user):
    raw = struct.pack("<I", count) + MARKER + user.encode("utf-8")[:16].ljust(16, b"\0")
    return bytes(b ^ 0xFF for b in raw)


def account_file(text, key=KEY, count=0):
    return header(count, key) + scramble(utf16(text), key)


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def main():
    plain = record()
    full = record("Bank", "https://bank.example/login", "133000000012345678", "7", "9", "3",
                  "two\uE00Alines\uE02C and a comma", "s3cret")
    write("fuzz_account_line", "fresh-record", utf16(plain))
    write("fuzz_account_line", "full-record", utf16(full))
    write("fuzz_account_line", "comment-ended-by-line-feed", utf16(plain[:-2] + "\n"))
    write("fuzz_account_line", "one-field-short", utf16(plain[:-3] + "\n"))
    write("fuzz_account_line", "numbers-and-blanks", utf16(record("N", count=" -3x", slots="99")))

    write("fuzz_account_file", "account", account_file(full))
    write("fuzz_account_file", "account-empty-key", account_file(plain, key=""))
    write("fuzz_account_file", "header-only", header(0, KEY))
    write("fuzz_account_file", "short", header(0, KEY)[:35])
    write("fuzz_account_file", "plain-text", b"this is not an account file\r\n" * 2)

    three = record("One") + record("Two", stem="222") + record("Three", comment="c")
    write("fuzz_data_folder", "three-lines-count-two", account_file(three, count=2))
    write("fuzz_data_folder", "same-stem-twice",
          account_file(record("X", stem="s") + record("Y", stem="s"), count=2))
    write("fuzz_data_folder", "no-lines", header(5, KEY))
    write("fuzz_data_folder", "reserved-stem", account_file(record("Legacy", stem="LedgerKeeper"), count=1))

    store_copy = record("Bank", "https://bank.example", "111", "3", "9", "1", password="pw")
    write("fuzz_import_walk", "held-and-new", utf16(store_copy + record("New", slots="1") + record("Bank", "https://x.example")))
    write("fuzz_import_walk", "hidden-unnamed-and-rejected", utf16(record("H", kind="10") + record("") + "a,b\n"))
    write("fuzz_import_walk", "last-line-without-feed", utf16(record("One") + record("Two")[:-1]))
    write("fuzz_import_walk", "with-byte-order-mark", b"\xff\xfe" + utf16(record("Bom") + "\r\n"))

    write("fuzz_origin_rule", "subdomain", b"https://login.bank.example/form\nhttps://bank.example")
    write("fuzz_origin_rule", "public-suffix", b"https://evil.github.io/\ngithub.io")
    write("fuzz_origin_rule", "site-under-suffix", b"https://a.b.github.io/\nhttp://b.github.io:80/x")
    write("fuzz_origin_rule", "port-and-user", b"https://me@bank.co.uk:8443/\nhttps://bank.co.uk:8443")
    write("fuzz_origin_rule", "international", b"https://evil.xn--55qx5d.cn/\nhttps://\xe5\x85\xac\xe5\x8f\xb8.cn")
    write("fuzz_origin_rule", "ipv6", b"http://[::1]:8080/x\n[::1]:8080")

    # The browser host: "0" then one request's JSON a line, framed by the
    # target; "1" then the bytes as a browser writes them.
    write("fuzz_browser_host", "status-and-match",
          b'0{"id":1,"type":"status"}\n{"id":"2","type":"match","url":"https://mail.example.com/inbox"}\n')
    write("fuzz_browser_host", "fill-and-best",
          b'0{"id":3,"type":"fill","url":"https://mail.example.com/","key":"x"}\n'
          b'{"id":4,"type":"best","url":"https://login.bank.example.co.uk/"}\n')
    write("fuzz_browser_host", "launched-and-show-window",
          b'0{"id":5,"type":"launched","url":"https://mail.example.com/","start":"https://mail.example.com/"}\n'
          b'{"id":6,"type":"show-window"}\n{"type":"fill","launch":true,"url":"http://192.168.1.1:8080/"}\n')
    write("fuzz_browser_host", "not-requests", b'0[1,2]\n{"type":7}\nnot json\n{"id":{"a":[]},"type":"unknown"}\n')
    request = b'{"id":1,"type":"match","url":"https://mail.example.com/"}'
    write("fuzz_browser_host", "framed", b"1" + struct.pack("<I", len(request)) + request)
    write("fuzz_browser_host", "cut-short", b"1" + struct.pack("<I", 100) + b'{"id":1')
    write("fuzz_browser_host", "too-large", b"1" + struct.pack("<I", 0x7FFFFFFF))

    # Two-factor addresses and secrets as they are pasted.
    write("fuzz_totp_uri", "full-address",
          b"otpauth://totp/Example%20Mail:alice%40example.com?secret=JBSWY3DPEHPK3PXP&issuer=Example%20Mail"
          b"&algorithm=SHA256&digits=8&period=60")
    write("fuzz_totp_uri", "bare-secret", b" jbsw y3dp ehpk 3pxp====\n")
    write("fuzz_totp_uri", "counter-based", b"otpauth://hotp/a?secret=JBSWY3DPEHPK3PXP&counter=1")
    write("fuzz_totp_uri", "twice-and-plus", b"otpauth://TOTP/a:b:c?secret=ab+cd&Issuer=x+y&issuer=z&period=0")
    write("fuzz_totp_uri", "bad-percent", b"otpauth://totp/%zz?secret=JBSWY3DPEHPK3PXP#frag")

    # QR code texts: the first byte separates the texts of one picture.
    write("fuzz_qr_code_text", "one-address",
          b"\x00otpauth://totp/Shop:me?secret=GEZDGNBVGY3TQOJQ&issuer=Shop&digits=7")
    write("fuzz_qr_code_text", "several-codes",
          b"|https://example.com/not-a-secret|WIFI:S:home;;|otpauth://totp/?secret=JBSWY3DPEHPK3PXP&period=86400")
    write("fuzz_qr_code_text", "latin-1-label",
          b"\x00otpauth://totp/Caf\xe9:b\xf6b?secret=JBSWY3DPEHPK3PXP&issuer=Caf\xe9&algorithm=sha512")

    write("fuzz_update_description", "two-records",
          b"0 LedgerKeeper.exe 123456 89abcdef 1d9a2b3\r\n1 ledgerkeeper.html 2048 0 0\r\n")
    write("fuzz_update_description", "unsafe-names", b"1 ../evil 100 1 1\n1 C:boot.ini 100 1 1\n1 /etc/passwd 100 1 1\n")
    write("fuzz_update_description", "html-page", b"<html><body>Not Found</body></html>\n")
    write("fuzz_update_description", "cut-short", b"1 small.txt 9 ff\r\n5")

    # CSV exports: a browser's, a quoted one with line breaks and doubled
    # quotes, a byte-order mark with CR LF, and near misses.
    write("fuzz_csv_reader", "browser-export",
          b"name,url,username,password,note\n,https://mail.example/in,me,pw,\nBank,https://bank.example,,s,\n")
    write("fuzz_csv_reader", "quoted-fields",
          b'"Group","Title","Username","Password","URL","Notes"\n"R","A, B","me","p""w","u","l1\r\nl2"\n')
    write("fuzz_csv_reader", "bom-and-crlf", b"\xef\xbb\xbfurl,password\r\nhttps://a.example,pw\r\n\r\n")
    write("fuzz_csv_reader", "open-quote", b'url,password\n"https://a.example,pw\n')
    write("fuzz_csv_reader", "no-account-columns", b"name,username\nA,me\n")
    write("fuzz_csv_reader", "lone-carriage-returns", b"title,url,notes\rA,a,\"x\ry\"\r,,\r")


if __name__ == "__main__":
    main()
