# The faults scripts/mutants makes: every small plausible fault of a C++ file,
# one a line of output, as FILE <TAB> LINE <TAB> KIND <TAB> THE LINE AS MUTATED.
# A mutant changes one line and keeps the line count, so that the others keep
# their numbers (a dropped line becomes an empty one). Comments, preprocessor
# lines, string and character literals and static_asserts are left alone.
#   awk -f mutations.awk FILE...
# Kinds: compare (< <=, > >=, == !=), logic (&& ||), arith (+ -), number (a
# literal one up or down), bool (true false), minmax (std::min std::max),
# negate (an if's condition inverted), drop-check (an if that returns, breaks
# or throws removed; another if's condition made false), drop-call (a call
# statement removed), swap (a call's two simple arguments swapped).

function emit(kind, text) {
  if (text != $0) printf "%s\t%d\t%s\t%s\n", FILENAME, FNR, kind, text
}

# The line with the text from position i (length n) replaced by s.
function put(i, n, s) { return substr($0, 1, i - 1) s substr($0, i + n) }

function isident(c) { return c ~ /[A-Za-z0-9_]/ }

# code: the line with comments and the inside of literals blanked to '@', so
# that the searches below see only code; sets incomment for the next line.
function mask(line,    out, i, c, n, q) {
  out = ""; n = length(line); i = 1
  while (i <= n) {
    c = substr(line, i, 1)
    if (incomment) {
      if (substr(line, i, 2) == "*/") { incomment = 0; out = out "@@"; i += 2; continue }
      out = out "@"; i++; continue
    }
    if (substr(line, i, 2) == "//") { while (i <= n) { out = out "@"; i++ }; break }
    if (substr(line, i, 2) == "/*") { incomment = 1; out = out "@@"; i += 2; continue }
    # A quote after a digit separates digits (1'000); R"( raw strings are rare
    # enough here to skip their lines (below).
    if (c == "\"" || (c == "'" && !(i > 1 && substr(line, i - 1, 1) ~ /[0-9A-Fa-f]/))) {
      q = c; out = out c; i++
      while (i <= n && substr(line, i, 1) != q) {
        if (substr(line, i, 1) == "\\") { out = out "@"; i++ }
        out = out "@"; i++
      }
      if (i <= n) { out = out q; i++ }
      continue
    }
    out = out c; i++
  }
  return out
}

# The position of the parenthesis closing the one at position open, or 0.
function closing(code, open,    depth, i, c) {
  depth = 0
  for (i = open; i <= length(code); i++) {
    c = substr(code, i, 1)
    if (c == "(") depth++
    else if (c == ")" && --depth == 0) return i
  }
  return 0
}

FNR == 1 { incomment = 0; previous = ";" }

{
  wasincomment = incomment
  code = mask($0)
  trimmed = code; sub(/^[ ]+/, "", trimmed); sub(/[ ]+$/, "", trimmed)
  skip = wasincomment || trimmed ~ /^#/ || trimmed ~ /^@/ || code ~ /static_assert|R"/ || index($0, "\t")
  if (!skip) mutate()
  gsub(/@+/, "", trimmed); sub(/[ ]+$/, "", trimmed)
  if (trimmed != "") previous = trimmed
}

function mutate(    i, n, c, two, three, four, rest, num, val, j, open, shut, cond, semi, callee, a, b, s) {
  n = length(code)
  for (i = 1; i <= n; i++) {
    c = substr(code, i, 1)
    if (c == " ") {
      four = substr(code, i, 4); three = substr(code, i, 3)
      if (four == " <= ") emit("compare", put(i, 4, " < "))
      else if (four == " >= ") emit("compare", put(i, 4, " > "))
      else if (four == " == ") emit("compare", put(i, 4, " != "))
      else if (four == " != ") emit("compare", put(i, 4, " == "))
      else if (four == " && ") emit("logic", put(i, 4, " || "))
      else if (four == " || ") emit("logic", put(i, 4, " && "))
      else if (three == " < ") emit("compare", put(i, 3, " <= "))
      else if (three == " > ") emit("compare", put(i, 3, " >= "))
      else if (three == " + ") emit("arith", put(i, 3, " - "))
      else if (three == " - ") emit("arith", put(i, 3, " + "))
      continue
    }
    # A whole literal: not part of a name or of a floating-point number.
    if (c ~ /[0-9]/ && (i == 1 || !isident(substr(code, i - 1, 1)) && substr(code, i - 1, 1) != ".")) {
      rest = substr(code, i)
      if (match(rest, /^0[xX][0-9A-Fa-f']+/) || match(rest, /^[0-9']+/)) {
        num = substr(rest, 1, RLENGTH); j = i + RLENGTH
        while (substr(code, j, 1) ~ /[uUlLzZ]/) j++
        # (A pure virtual's "= 0" is no number.)
        if (substr(code, j, 1) !~ /[.eEpP_A-Za-z0-9]/ && length(num) <= 12 && code !~ /\)[a-z ]*= 0;[ ]*$/) {
          gsub(/'/, "", num)
          if (num ~ /^0[xX]/) {
            val = 0
            for (a = 3; a <= length(num); a++) val = val * 16 + index("0123456789abcdef", tolower(substr(num, a, 1))) - 1
            emit("number", put(i, RLENGTH, sprintf("0x%X", val + 1)))
            if (val > 0) emit("number", put(i, RLENGTH, sprintf("0x%X", val - 1)))
          } else {
            val = num + 0
            emit("number", put(i, RLENGTH, sprintf("%d", val + 1)))
            if (val > 0) emit("number", put(i, RLENGTH, sprintf("%d", val - 1)))
          }
        }
        i = j - 1
        continue
      }
    }
    if (!isident(c) || (i > 1 && isident(substr(code, i - 1, 1)))) continue
    if (substr(code, i, 4) == "true" && !isident(substr(code, i + 4, 1))) emit("bool", put(i, 4, "false"))
    if (substr(code, i, 5) == "false" && !isident(substr(code, i + 5, 1))) emit("bool", put(i, 5, "true"))
    if (substr(code, i, 9) == "std::min(") emit("minmax", put(i, 8, "std::max"))
    if (substr(code, i, 9) == "std::max(") emit("minmax", put(i, 8, "std::min"))
    if (substr(code, i, 4) == "if (" && (shut = closing(code, i + 3))) {
      open = i + 3
      cond = substr($0, open + 1, shut - open - 1)
      semi = 0
      for (j = shut - 1; j > open; j--) if (substr(code, j, 1) == ";") { semi = j; break }
      if (semi) {
        # if (init; condition): only the condition.
        s = substr($0, semi + 2, shut - semi - 2)
        emit("negate", put(semi + 2, shut - semi - 2, "!(" s ")"))
        a = semi + 2; b = shut - semi - 2
      } else {
        emit("negate", put(open + 1, shut - open - 1, "!(" cond ")"))
        a = open + 1; b = shut - open - 1
      }
      rest = substr(code, shut + 1)
      if (rest ~ /^ (return|continue|break|throw)[ ;].*;$/ && substr(code, 1, i - 1) ~ /^[ ]*$/)
        emit("drop-check", "")
      else if (rest ~ /^( \{)?$/ || rest ~ /^ (return|continue|break|throw)/)
        emit("drop-check", put(a, b, "false"))
    }
  }
  # A call on a line of its own, after a complete statement or a block's
  # start: the whole statement goes.
  if (trimmed ~ /^[A-Za-z_][A-Za-z0-9_:]*((\.|->)[A-Za-z_][A-Za-z0-9_]*)*\(.*\);$/ &&
      trimmed !~ /^(return|if|while|for|switch|case|delete|throw|else|do|sizeof|using|typedef)[^A-Za-z0-9_]/ &&
      previous ~ /[;{}:]$/ && closing(trimmed, index(trimmed, "(")) == length(trimmed) - 1) {
    callee = substr(trimmed, 1, index(trimmed, "(") - 1)
    # A name alone with a capital is a constructor declared, not a call.
    if (callee ~ /[.:>]/ || callee ~ /^[a-z]/) emit("drop-call", "")
  }
  # Two simple arguments swapped: f(a, b) becomes f(b, a).
  s = code; j = 0
  while (match(s, /[A-Za-z0-9_]\([A-Za-z0-9_.:>-]+, [A-Za-z0-9_.:>-]+\)/)) {
    open = j + RSTART + 1
    shut = j + RSTART + RLENGTH - 1
    cond = substr($0, open + 1, shut - open - 1)
    a = substr(cond, 1, index(cond, ",") - 1); b = substr(cond, index(cond, ",") + 2)
    if (a != b) emit("swap", put(open + 1, shut - open - 1, b ", " a))
    j += RSTART + RLENGTH - 1
    s = substr(s, RSTART + RLENGTH)
  }
}
