#!/usr/bin/env python3
"""Reads one recorded HTTP request (request line, headers, body) and parses its
multipart/form-data body with Python's standard email package. Prints one line per part:

    <name> TAB <filename> TAB <filename*> TAB <content>

with the file names (as the email package decodes them: filename through RFC 2047 encoded
words, filename* through RFC 2231) and the content as hexadecimal UTF-8 / bytes, "-" for a
missing value. Exits with status 1 when the package reports a defect in the body."""

import email.parser
import email.policy
import email.utils
import sys


def hexed(value):
    if value is None:
        return "-"
    if isinstance(value, str):
        value = value.encode("utf-8")
    return value.hex()


def main():
    with open(sys.argv[1], "rb") as f:
        raw = f.read()
    head, _, body = raw.partition(b"\r\n\r\n")
    content_type = None
    for line in head.split(b"\r\n")[1:]:
        name, _, value = line.partition(b":")
        if name.strip().lower() == b"content-type":
            content_type = value.strip()
    if content_type is None:
        print("no Content-Type header", file=sys.stderr)
        return 1
    document = b"Content-Type: " + content_type + b"\r\nMIME-Version: 1.0\r\n\r\n" + body
    message = email.parser.BytesParser(policy=email.policy.default).parsebytes(document)
    legacy = email.parser.BytesParser(policy=email.policy.compat32).parsebytes(document)
    if not message.is_multipart() or message.defects:
        print("defects: %s" % message.defects, file=sys.stderr)
        return 1
    for part, old in zip(message.iter_parts(), legacy.get_payload()):
        if part.defects:
            print("part defects: %s" % part.defects, file=sys.stderr)
            return 1
        extended = None
        for key, value in old.get_params(header="content-disposition") or []:
            if key == "filename" and isinstance(value, tuple):
                extended = email.utils.collapse_rfc2231_value(value)
        print("\t".join([part.get_param("name", header="content-disposition"),
                         hexed(part.get_filename()), hexed(extended),
                         hexed(part.get_payload(decode=True))]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
