#!/bin/sh
# Makes throw-away certificates for the stand-in in the given folder:
#   ca.pem                  a test certificate authority (give it to the programs as their CA file)
#   server.pem, server.key  a certificate for 127.0.0.1 / localhost signed by that CA
#   self.pem, self.key      a self-signed certificate for the same names (refused without a CA file)
#   other.pem, other.key    signed by the CA, but for another host name (refused for 127.0.0.1)
# Keys are generated on every run and never belong in the repository.
set -eu
dir=${1:?usage: make-test-certs.sh <folder>}
mkdir -p "$dir"
cd "$dir"
umask 077
names="subjectAltName=IP:127.0.0.1,DNS:localhost"
key="-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes"
openssl req -x509 $key -keyout ca.key -out ca.pem -days 2 -subj "/CN=Korvane Test CA" \
  -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
openssl req $key -keyout server.key -out server.csr -subj "/CN=127.0.0.1" 2>/dev/null
printf '%s\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' "$names" > server.ext
openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem -days 2 \
  -extfile server.ext 2>/dev/null
openssl req $key -keyout other.key -out other.csr -subj "/CN=other.example" 2>/dev/null
printf 'subjectAltName=DNS:other.example\nbasicConstraints=CA:FALSE\n' > other.ext
openssl x509 -req -in other.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out other.pem -days 2 \
  -extfile other.ext 2>/dev/null
openssl req -x509 $key -keyout self.key -out self.pem -days 2 -subj "/CN=127.0.0.1" -addext "$names" 2>/dev/null
rm -f server.csr server.ext other.csr other.ext ca.srl
