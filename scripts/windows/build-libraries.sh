#!/usr/bin/env bash
# Builds the DLLs that the Windows program loads, from Debian's source packages, and copies
# them with their headers into <destination>/curl and <destination>/icu:
#   libcurl.dll (Schannel for TLS, the system's IDN, no other optional dependency), and
#   icuuc<N>.dll, icuin<N>.dll, icudt<N>.dll, N being the major version of the ICU that
#   Debian's source package holds (72 in Debian 12), used where Windows has no icu.dll of its
#   own. The names of the DLLs it provided are printed at the end.
# Each library is built once per machine into a cache folder keyed by the hashes of its
# source tarballs and by the recipe's number below:
# ${XDG_CACHE_HOME:-~/.cache}/tovrane-windows/<name>-<key>. A later run only copies it.
# Usage: build-libraries.sh <destination>; TOVRANE_JOBS caps the parallel jobs.
set -euo pipefail

[ $# -eq 1 ] || { echo "usage: build-libraries.sh <destination>" >&2; exit 2; }
destination=$(realpath -m "$1")
here=$(cd "$(dirname "$0")" && pwd)
toolchain=$here/../../cmake/mingw-w64.cmake
cache=${XDG_CACHE_HOME:-$HOME/.cache}/tovrane-windows
jobs=${TOVRANE_JOBS:-$(nproc)}
host=x86_64-w64-mingw32
# Raise when a build below changes what it makes, so that the caches are rebuilt.
recipe=1
mkdir -p "$cache"

# apt-get with a private list of Debian's source archives, kept out of the system's own
# lists: the same Debian addresses as the system's sources, as deb-src.
apt_dir=$cache/apt
apt_options=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt_dir/parts"
             -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache")
# Under a home folder that apt's download user cannot enter, apt downloads as the caller.
[ "$(id -u)" -eq 0 ] && apt_options+=(-o APT::Sandbox::User=root)
private_apt() { apt-get -qq "${apt_options[@]}" "$@"; }

# Refreshes the private list of Debian's source packages (apt downloads only what changed).
update_source_list() {
  mkdir -p "$apt_dir/parts" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  write_source_list >"$apt_dir/parts/debian-src.sources"
  private_apt update >/dev/null
}

# The system's Debian entries (deb822 stanzas and one-line entries of sources.list whose
# address is a Debian archive's, signed by the Debian archive key or by the default keys),
# turned into deb-src stanzas.
write_source_list() {
  local file
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    awk -v RS= '/URIs:[^\n]*debian/ && /Types:[^\n]*deb/ &&
                (!/Signed-By:/ || /debian-archive-keyring/) {
      sub(/Types:[^\n]*/, "Types: deb-src"); print $0 "\n" }' "$file"
  done
  if [ -f /etc/apt/sources.list ]; then
    awk '$1 == "deb" { i = 2; if ($2 ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
      if ($i !~ /debian/) next
      printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents:", $i, $(i + 1)
      for (j = i + 2; j <= NF; j++) printf " %s", $j
      print "\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n" }' \
      /etc/apt/sources.list
  fi
}

# The cache key of source package $1: its tarballs' hashes and the recipe's number.
source_key() {
  local hashes
  hashes=$(private_apt --print-uris source "$1" | awk '$2 ~ /\.tar\./ && $2 !~ /\.asc$/ { print $4 }')
  [ -n "$hashes" ] || { echo "build-libraries: no source package $1" >&2; return 1; }
  echo "$(echo "$hashes" | sha256sum | cut -c1-16)-$recipe"
}

# Fetches source package $1 into $2 and unpacks it there with Debian's patches applied.
fetch_source() {
  local name=$1 work=$2
  rm -rf "$work" && mkdir -p "$work"
  (cd "$work" && private_apt source --download-only "$name" &&
     dpkg-source --no-check -x ./*.dsc source)
}

build_curl() {  # <source> <install dir>
  local src=$1 out=$2
  cmake -S "$src" -B "$src/build-windows" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$out" -DBUILD_SHARED_LIBS=ON \
    -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DENABLE_MANUAL=OFF -DCURL_USE_SCHANNEL=ON \
    -DUSE_WIN32_IDN=ON -DCURL_USE_OPENSSL=OFF -DCURL_ZLIB=OFF -DCURL_BROTLI=OFF \
    -DCURL_ZSTD=OFF -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBSSH=OFF -DCURL_USE_LIBPSL=OFF \
    -DUSE_NGHTTP2=OFF -DUSE_LIBIDN2=OFF -DCURL_DISABLE_LDAP=ON -DCURL_USE_GSSAPI=OFF \
    -DCURL_CA_PATH=none -DCURL_CA_BUNDLE=none
  cmake --build "$src/build-windows" -j "$jobs"
  cmake --install "$src/build-windows"
}

build_icu() {  # <source> <install dir>
  local src=$1/source out=$2
  # ICU's tools (the data builder among them) run during the build: a native build first.
  mkdir -p "$1/native" "$1/windows"
  (cd "$1/native" && "$src/configure" --disable-tests --disable-samples --disable-extras &&
     make -j "$jobs")
  # The DLLs take the C++ runtime, libgcc and winpthread in, so they import system DLLs only
  # (and each other). Not -static, which would refuse the ICU DLLs' own import libraries: a
  # folder searched first offers winpthread only as a static library. What the static
  # libraries hold is not exported, so each DLL keeps its own copy.
  mkdir -p "$1/static"
  ln -sf "$($host-gcc-posix -print-file-name=libwinpthread.a)" "$1/static/libpthread.a"
  ln -sf "$($host-gcc-posix -print-file-name=libwinpthread.a)" "$1/static/libwinpthread.a"
  (cd "$1/windows" &&
     LDFLAGS="-L$1/static -static-libgcc -static-libstdc++ -Wl,--exclude-libs,ALL" \
     CC=$host-gcc-posix CXX=$host-g++-posix "$src/configure" --host=$host \
     --with-cross-build="$1/native" --prefix="$out" --disable-tests --disable-samples \
     --disable-extras --disable-tools --disable-icuio --disable-layoutex &&
     make -j "$jobs" && make install)
  # The DLLs are installed in lib/ next to the import libraries; a program wants them in bin/.
  mkdir -p "$out/bin"
  find "$out" -name '*.dll' ! -path "$out/bin/*" -exec mv {} "$out/bin/" \;
}

# Fails when a DLL in folder $1 imports a DLL of the compilers' runtime, which a Windows
# system does not have.
check_imports() {
  local dll
  for dll in "$1"/*.dll; do
    if $host-objdump -p "$dll" | grep -iE 'DLL Name: *lib(stdc|gcc|winpthread)' >&2; then
      echo "build-libraries: $dll needs the compilers' runtime DLLs" >&2
      exit 1
    fi
  done
}

# Builds library $1 (source package $2) with build_$1 unless the cache has it, then copies
# its DLLs and headers to the destination.
provide() {
  local name=$1 package=$2 key built start status
  if ! key=$(source_key "$package"); then
    # No list of source packages (never reached Debian's archive): the latest build serves.
    built=$(ls -dt "$cache/$name"-*/ 2>/dev/null | head -n 1)
    [ -n "$built" ] || { echo "build-libraries: cannot fetch $package" >&2; exit 1; }
    built=${built%/}
  else
    built=$cache/$name-$key
  fi
  if [ ! -f "$built/.complete" ]; then
    echo "build-libraries: building $name ($package from Debian's source package)" >&2
    start=$(date +%s)
    rm -rf "$built" "$cache/work-$name"
    # Not in a condition, where the subshell's set -e would not hold.
    set +e
    (set -e; fetch_source "$package" "$cache/work-$name"
     "build_$name" "$cache/work-$name/source" "$built") >"$cache/$name.log" 2>&1
    status=$?
    set -e
    if [ "$status" -ne 0 ]; then
      tail -n 20 "$cache/$name.log" | cut -c1-300 >&2
      echo "build-libraries: building $name failed; the whole output is in $cache/$name.log" >&2
      exit 1
    fi
    check_imports "$built/bin"
    find "$built/bin" -name '*.dll' -exec $host-strip --strip-unneeded {} \;
    rm -rf "$cache/work-$name"
    touch "$built/.complete"
    echo "build-libraries: $name built in $(($(date +%s) - start)) s" >&2
  fi
  rm -rf "${destination:?}/$name"
  mkdir -p "$destination/$name/bin"
  cp "$built"/bin/*.dll "$destination/$name/bin/"
  cp -r "$built/include" "$destination/$name/"
}

main() {
  update_source_list ||
    echo "build-libraries: Debian's archive cannot be reached; the last list of sources serves" >&2
  provide curl curl
  provide icu icu
  echo "build-libraries: $(cd "$destination" && echo */bin/*.dll)" >&2
}

main "$@"; exit
