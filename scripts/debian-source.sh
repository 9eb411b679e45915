#!/usr/bin/env bash
# Fetches Debian source packages without touching the machine's apt setup: a private sources list (deb-src
# lines for the Debian mirrors the machine already uses, same suites and keys) and a private lists folder,
# both under a cache folder of the caller's.
#
# Source this file, then:
#   debian_source_version CACHE PACKAGE        prints the version `apt-get source` would fetch
#   debian_source_unpack CACHE PACKAGE DEST    fetches PACKAGE (once per version) and unpacks it into DEST,
#                                              Debian's patches applied; prints nothing
# CACHE holds apt/ (sources list, lists, downloaded files). The index is refreshed at most once a day.

# Prints "deb-src [signed-by=KEY] URI SUITE main" for every enabled Debian entry of the machine (one of
# the release's own suites: CODENAME, CODENAME-updates, CODENAME-security).
_debian_source_lines() {
    local codename
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    [ -n "$codename" ] || { echo "debian-source: no VERSION_CODENAME in /etc/os-release" >&2; return 1; }
    local f
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        # deb822 stanzas, separated by blank lines.
        awk -v codename="$codename" '
            function flush() {
                if (types ~ /(^| )deb( |$)/ && components ~ /(^| )main( |$)/ && enabled != "no") {
                    n = split(suites, s, " "); m = split(uris, u, " ")
                    for (i = 1; i <= n; i++) if (s[i] == codename || index(s[i], codename "-") == 1)
                        for (j = 1; j <= m; j++)
                            printf "deb-src %s%s %s main\n", (key != "" ? "[signed-by=" key "] " : ""), u[j], s[i]
                }
                types = uris = suites = components = key = enabled = ""
            }
            /^[[:space:]]*#/ { next }
            /^[[:space:]]*$/ { flush(); next }
            { field = tolower($1); sub(/^[^:]*:[[:space:]]*/, ""); value = $0 }
            field == "types:" { types = value }
            field == "uris:" { uris = value }
            field == "suites:" { suites = value }
            field == "components:" { components = value }
            field == "signed-by:" { key = value }
            field == "enabled:" { enabled = tolower(value) }
            END { flush() }' "$f"
    done
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] || continue
        # One-line entries: deb [options] URI SUITE COMPONENTS...
        awk -v codename="$codename" '
            $1 != "deb" { next }
            {
                opts = ""; i = 2
                if ($2 ~ /^\[/) { while ($i !~ /\]$/) { opts = opts " " $i; i++ } opts = opts " " $i; i++ }
                uri = $i; suite = $(i + 1); main = 0
                for (k = i + 2; k <= NF; k++) if ($k == "main") main = 1
                if (main && (suite == codename || index(suite, codename "-") == 1)) {
                    sub(/^ /, "", opts)
                    printf "deb-src %s%s %s main\n", (opts != "" ? opts " " : ""), uri, suite
                }
            }' "$f"
    done
}

# _debian_source_apt CACHE apt-get|apt-cache ARGS...: the tool on the private list.
_debian_source_apt() {
    local cache=$1 tool=$2
    shift 2
    local d=$cache/apt
    "$tool" -q -o Dir::Etc::sourcelist="$d/sources.list" -o Dir::Etc::sourceparts=- \
        -o Dir::State::Lists="$d/lists" -o Dir::Cache="$d/cache" -o Debug::NoLocking=1 "$@"
}

# Writes the private sources list and refreshes its index when it is missing, changed or a day old.
_debian_source_index() {
    local cache=$1 d=$1/apt lines
    mkdir -p "$d/lists/partial" "$d/cache/archives/partial" "$d/src"
    lines=$(_debian_source_lines | sort -u) || return 1
    [ -n "$lines" ] || { echo "debian-source: no Debian entry found in the machine's apt sources" >&2; return 1; }
    if [ "$lines" != "$(cat "$d/sources.list" 2>/dev/null)" ] ||
        [ -z "$(find "$d/updated" -mmin -1440 2>/dev/null)" ]; then
        printf '%s\n' "$lines" >"$d/sources.list"
        _debian_source_apt "$cache" apt-get update >"$d/update.log" 2>&1 ||
            { cat "$d/update.log" >&2; echo "debian-source: cannot read the source index" >&2; return 1; }
        touch "$d/updated"
    fi
}

debian_source_version() {
    local cache=$1 package=$2
    _debian_source_index "$cache" || return 1
    local version
    # The newest version any of the suites offers, as `apt-get source` picks it.
    version=$(_debian_source_apt "$cache" apt-cache showsrc "$package" 2>/dev/null |
        awk '/^Version:/ { print $2 }' | sort -V | tail -1)
    [ -n "$version" ] || { echo "debian-source: no source package '$package'" >&2; return 1; }
    echo "$version"
}

debian_source_unpack() {
    local cache=$1 package=$2 dest=$3 version
    version=$(debian_source_version "$cache" "$package") || return 1
    local src=$cache/apt/src/$package-${version//:/_}
    if [ ! -f "$src/.complete" ]; then
        rm -rf "$src" && mkdir -p "$src"
        (cd "$src" && _debian_source_apt "$cache" apt-get source --download-only "$package=$version" >fetch.log 2>&1) ||
            { cat "$src/fetch.log" >&2; echo "debian-source: cannot fetch $package $version" >&2; return 1; }
        touch "$src/.complete"
    fi
    # dpkg-source leaves links to the tarballs beside the tree it makes: unpack in a folder of its own.
    rm -rf "$dest" "$dest.unpack"
    mkdir -p "$dest.unpack"
    dpkg-source --no-check -x "$src"/*.dsc "$dest.unpack/tree" >/dev/null ||
        { echo "debian-source: cannot unpack $package $version" >&2; return 1; }
    mv "$dest.unpack/tree" "$dest" && rm -rf "$dest.unpack"
}
