"""A mail server for the e-mail tests, listening on 127.0.0.1 only.

Each message it takes is written to the output folder twice: as received (N.eml) and as a
summary read back with Python's own e-mail parser (N.json): envelope, headers decoded, the
text part and every attachment's bytes in base64.

Modes:
  accept       take every message
  auth         ask for a login; only user "clerk" with password "secret" is let in
  refuse-rcpt  turn down every recipient with 550
  slow         wait a minute before answering a recipient (for cancelling)
  starttls     offer STARTTLS with a self-signed certificate made now, and require it

Prints READY when it listens.
"""

import argparse
import asyncio
import base64
import email
import json
import os
import ssl
import subprocess
import sys
import warnings
from email import policy

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


class Handler:
    def __init__(self, out, mode):
        self.out = out
        self.mode = mode
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if self.mode == "refuse-rcpt":
            return "550 5.1.1 No such mailbox here"
        if self.mode == "slow":
            await asyncio.sleep(60)
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        stem = os.path.join(self.out, str(self.count))
        with open(stem + ".eml", "wb") as f:
            f.write(envelope.original_content or envelope.content)
        message = email.message_from_bytes(envelope.original_content or envelope.content, policy=policy.default)
        body = None
        attachments = []
        for part in message.walk():
            if part.is_multipart():
                continue
            if part.get_content_disposition() == "attachment":
                attachments.append({
                    "filename": part.get_filename(),
                    "content_type": part.get_content_type(),
                    "data": base64.b64encode(part.get_payload(decode=True)).decode("ascii"),
                })
            elif part.get_content_type() == "text/plain" and body is None:
                body = part.get_content()
        summary = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "from": str(message["From"]),
            "to": str(message["To"]),
            "subject": str(message["Subject"]),
            "date": str(message["Date"]),
            "body": body,
            "attachments": attachments,
        }
        with open(stem + ".json.part", "w", encoding="utf-8") as f:
            json.dump(summary, f)
        os.replace(stem + ".json.part", stem + ".json")
        return "250 Message accepted for delivery"


def clerk_only(server, session, envelope, mechanism, auth_data):
    ok = isinstance(auth_data, LoginPassword) and auth_data.login == b"clerk" and auth_data.password == b"secret"
    # handled=False: aiosmtpd itself answers a refusal with 535.
    return AuthResult(success=ok, handled=False)


def self_signed_context(folder):
    cert = os.path.join(folder, "server.crt")
    key = os.path.join(folder, "server.key")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
                    "-days", "1", "-subj", "/CN=127.0.0.1"], check=True, capture_output=True)
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(cert, key)
    return context


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--mode", default="accept")
    args = parser.parse_args()

    # AUTH over a plain connection is what the test wants; aiosmtpd warns about it.
    warnings.simplefilter("ignore")
    options = {}
    if args.mode == "auth":
        options = dict(authenticator=clerk_only, auth_required=True, auth_require_tls=False)
    elif args.mode == "starttls":
        options = dict(tls_context=self_signed_context(args.out), require_starttls=True)
    controller = Controller(Handler(args.out, args.mode), hostname="127.0.0.1", port=args.port, **options)
    controller.start()
    print("READY", flush=True)
    try:
        sys.stdin.read()  # until the test closes our input or ends us
    finally:
        controller.stop()


if __name__ == "__main__":
    main()
