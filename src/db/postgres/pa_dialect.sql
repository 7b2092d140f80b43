-- The plant dialect's functions on PostgreSQL, in the schema pa_dialect.
--
-- Statements of the plant's dialect are translated for PostgreSQL with every dialect function
-- called as pa_dialect.<name>(...). These functions behave as the embedded engine's (src/db/engine):
-- the empty text is NULL (no function returns ''), numbers are numeric, dates timestamp(0), bytes
-- bytea, and failures raise the plant server's messages ("ORA-01722: invalid number", ...).
--
-- The session's language settings are the custom settings pa_nls.numeric_characters (decimal
-- character and group separator, default ',.') and pa_nls.date_format (default 'DD/MM/RRRR'),
-- set with pa_dialect.set_nls(name, value). Package variables are the settings
-- pa_pkg.<owner__package__variable>.
--
-- Arguments take the dialect's implicit conversions: an argument that may be a text or a number
-- is polymorphic and converted inside (LPAD(number, 6, '0'), SUBSTR(number, 1, 2)). An untyped
-- literal resolves `anycompatible` as text but not `anyelement`, so a function with two such
-- independent arguments (`anyelement`, `anycompatible`) has a twin taking the first as text.
-- Functions are STABLE: never run while a statement is planned, so that an error stays in the
-- branch of a CASE that is never taken. The exceptions are pure helpers and the parser of date
-- format models: a format written in a statement is parsed once, when it is planned (a bad one
-- then fails the statement even where no row would use it).
--
-- The script is idempotent: running it again replaces the functions with the same ones.

CREATE SCHEMA IF NOT EXISTS pa_dialect;

-- Case mapping and letter classes by Unicode character (ç -> Ç), one character at a time: the
-- C library's C.UTF-8 locale (ICU's title case would keep "O'brien" in one word, so it is only
-- the last resort).
DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_collation c JOIN pg_namespace n ON n.oid = c.collnamespace
                   WHERE n.nspname = 'pa_dialect' AND c.collname = 'unicode_chars') THEN
        BEGIN
            CREATE COLLATION pa_dialect.unicode_chars (provider = libc, locale = 'C.UTF-8');
        EXCEPTION WHEN OTHERS THEN
            BEGIN
                CREATE COLLATION pa_dialect.unicode_chars (provider = libc, locale = 'C.utf8');
            EXCEPTION WHEN OTHERS THEN
                CREATE COLLATION pa_dialect.unicode_chars (provider = icu, locale = 'und');
            END;
        END;
    END IF;
END $$;

-- ------------------------------------------------------------------------------------------
-- Errors and session settings

-- Raises the server's message. Division by zero and invalid numbers keep PostgreSQL's own
-- SQLSTATE for them, so that handlers of those conditions catch them too.
CREATE OR REPLACE FUNCTION pa_dialect._fail(message text) RETURNS text
LANGUAGE plpgsql VOLATILE AS $$
BEGIN
    RAISE EXCEPTION USING MESSAGE = message,
        ERRCODE = CASE left(message, 9)
                      WHEN 'ORA-01476' THEN '22012'
                      WHEN 'ORA-01722' THEN '22P02'
                      WHEN 'ORA-01426' THEN '22003'
                      ELSE 'P0001' END;
END $$;

-- Raises the message when the expression reaches it; returns nothing else. The value it is given
-- (the one being checked) keeps the planner from running it ahead of the check, so that the
-- small checks written in SQL around it stay inline in the statements that use them. Its cost is
-- declared low since it only runs when a check fails: at the default cost of a function the
-- generic plan of a prepared statement with many checks (the insert of a box has some thirty)
-- looks dearer than a plan made for each execution's values, and the server would plan such a
-- statement again on every execution.
CREATE OR REPLACE FUNCTION pa_dialect._fail_on(message text, value anyelement) RETURNS anyelement
LANGUAGE plpgsql STABLE COST 1 AS $$
BEGIN
    PERFORM pa_dialect._fail(message);
    RETURN value;
END $$;

CREATE OR REPLACE FUNCTION pa_dialect.ora_raise(message text) RETURNS text
LANGUAGE plpgsql VOLATILE AS $$
BEGIN
    RAISE EXCEPTION USING MESSAGE = coalesce(message, ''), ERRCODE = 'P0001';
END $$;

-- NLS_NUMERIC_CHARACTERS: the decimal character followed by the group separator.
CREATE OR REPLACE FUNCTION pa_dialect._nls_numeric() RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN length(current_setting('pa_nls.numeric_characters', true)) >= 2
                THEN current_setting('pa_nls.numeric_characters', true) ELSE ',.' END
$$;

CREATE OR REPLACE FUNCTION pa_dialect._nls_date_format() RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT coalesce(nullif(current_setting('pa_nls.date_format', true), ''), 'DD/MM/RRRR')
$$;

-- set_nls('NLS_NUMERIC_CHARACTERS', ',.') or set_nls('numeric_characters', ',.'); likewise
-- NLS_DATE_FORMAT / date_format. For the rest of the session.
CREATE OR REPLACE FUNCTION pa_dialect.set_nls(name text, value text) RETURNS void
LANGUAGE plpgsql VOLATILE AS $$
DECLARE
    setting text := lower(btrim(name));
BEGIN
    IF left(setting, 4) = 'nls_' THEN
        setting := substr(setting, 5);
    END IF;
    IF setting NOT IN ('numeric_characters', 'date_format') THEN
        PERFORM pa_dialect._fail('ORA-12702: invalid NLS parameter string used in SQL function');
    END IF;
    PERFORM set_config('pa_nls.' || setting, coalesce(value, ''), false);
END $$;

-- ------------------------------------------------------------------------------------------
-- Numbers and their texts

-- The text of a number as the server writes it: ".5", "-.5", integers without a point, the
-- given decimal character; scientific notation when the plain text passes 64 characters.
CREATE OR REPLACE FUNCTION pa_dialect._numtext(value numeric, dec_char text) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    t text;
    ip text;
    fp text;
    result_text text;
    digits text;
    exponent int;
BEGIN
    IF value IS NULL THEN
        RETURN NULL;
    END IF;
    IF value = 0 THEN
        RETURN '0';
    END IF;
    t := trim_scale(abs(value))::text;
    ip := split_part(t, '.', 1);
    fp := split_part(t, '.', 2);
    IF ip = '0' THEN
        ip := '';
    END IF;
    result_text := ip || CASE WHEN fp <> '' THEN dec_char || fp ELSE '' END;
    IF value < 0 THEN
        result_text := '-' || result_text;
    END IF;
    IF length(result_text) <= 64 THEN
        RETURN result_text;
    END IF;
    IF ip <> '' THEN
        exponent := length(ip) - 1;
        digits := rtrim(ip || fp, '0');
    ELSE
        digits := ltrim(fp, '0');
        exponent := -(length(fp) - length(digits) + 1);
        digits := rtrim(digits, '0');
    END IF;
    RETURN CASE WHEN value < 0 THEN '-' ELSE '' END || left(digits, 1)
        || CASE WHEN length(digits) > 1 THEN dec_char || substr(digits, 2) ELSE '' END
        || CASE WHEN exponent < 0 THEN 'E-' ELSE 'E+' END || CASE WHEN abs(exponent) < 10 THEN '0' ELSE '' END || abs(exponent)::text;
END $$;

-- The number of a text: blanks around it, a sign, digits with one decimal point ('.' or the
-- session's decimal character), an exponent. Fails with ORA-01722 when it is not a number and
-- ORA-01426 beyond the server's numbers (1E126).
CREATE OR REPLACE FUNCTION pa_dialect._num_with(value text, dec_char text) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    s text;
    m text[];
    e numeric;
    result numeric;
BEGIN
    IF value IS NULL OR value = '' THEN
        RETURN NULL;
    END IF;
    s := btrim(value, E' \t\n\r');
    IF dec_char <> '.' AND strpos(s, dec_char) > 0 THEN
        IF strpos(s, '.') > 0 OR length(s) - length(replace(s, dec_char, '')) > 1 THEN
            PERFORM pa_dialect._fail('ORA-01722: invalid number');
        END IF;
        s := replace(s, dec_char, '.');
    END IF;
    m := regexp_match(s, '^([+-]?)([0-9]+\.?[0-9]*|\.[0-9]+)(?:[eE]([+-]?[0-9]+))?$');
    IF m IS NULL THEN
        PERFORM pa_dialect._fail('ORA-01722: invalid number');
    END IF;
    e := coalesce(m[3], '0')::numeric;
    IF e > 1000 THEN
        IF m[2]::numeric = 0 THEN
            RETURN 0;
        END IF;
        PERFORM pa_dialect._fail('ORA-01426: numeric overflow');
    ELSIF e < -1000 THEN
        RETURN 0;
    END IF;
    result := (m[1] || m[2] || 'e' || e::text)::numeric;
    IF abs(result) >= 1e126 THEN
        PERFORM pa_dialect._fail('ORA-01426: numeric overflow');
    END IF;
    IF abs(result) < 1e-130 THEN
        RETURN 0;
    END IF;
    RETURN trim_scale(result);
END $$;

-- A plain decimal text (digits, a sign, a point) is read here, in the statement; the others go
-- through the full reading above.
CREATE OR REPLACE FUNCTION pa_dialect._num(value text) RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN value ~ '^-?[0-9]{1,38}(\.[0-9]{1,38})?$' THEN trim_scale(value::numeric)
                ELSE pa_dialect._num_with(value, left(pa_dialect._nls_numeric(), 1)) END
$$;

CREATE OR REPLACE FUNCTION pa_dialect._num(value numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT value $$;

CREATE OR REPLACE FUNCTION pa_dialect._num(value timestamp) RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN value IS NOT NULL THEN pa_dialect._fail(
        'ORA-00932: inconsistent datatypes: expected NUMBER got DATE')::numeric END
$$;

CREATE OR REPLACE FUNCTION pa_dialect._num(value bytea) RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN value IS NOT NULL AND value <> ''::bytea THEN pa_dialect._fail(
        'ORA-00932: inconsistent datatypes: expected NUMBER got BINARY')::numeric END
$$;

-- A number as a whole count (truncated, limited to the 64-bit integers).
CREATE OR REPLACE FUNCTION pa_dialect._int(value numeric) RETURNS bigint
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN value >= 9223372036854775807 THEN 9223372036854775807
                WHEN value <= -9223372036854775808 THEN -9223372036854775808
                ELSE trunc(value)::bigint END
$$;

-- A computed number read as the embedded engine's decimal value: at most 15 significant digits.
CREATE OR REPLACE FUNCTION pa_dialect._digits15(value numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN value = 0 THEN value
                WHEN abs(value) >= 1e126 THEN pa_dialect._fail_on('ORA-01426: numeric overflow', value)
                WHEN abs(value) < 1e-130 THEN 0
                ELSE trim_scale(round(value, 14 - floor(log(abs(value)))::int)) END
$$;

-- The text of a value as the server writes it in this session.
CREATE OR REPLACE FUNCTION pa_dialect._text(value text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT nullif(value, '') $$;

-- (A whole number of up to 15 digits is its digits, written here in the statement.)
CREATE OR REPLACE FUNCTION pa_dialect._text(value numeric) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN value = pg_catalog.trunc(value) AND pg_catalog.abs(value) < 1e15
                THEN trim_scale(value)::text
                ELSE pa_dialect._numtext(value, left(pa_dialect._nls_numeric(), 1)) END
$$;

CREATE OR REPLACE FUNCTION pa_dialect._text(value bytea) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT nullif(upper(encode(value, 'hex')), '') $$;

-- (_text(timestamp) follows the date formats below.)

-- ------------------------------------------------------------------------------------------
-- Number format models (TO_CHAR, TO_NUMBER)

CREATE OR REPLACE FUNCTION pa_dialect._number_format(
    format text,
    OUT fill boolean, OUT blank_zero boolean, OUT dollar boolean, OUT scientific boolean,
    OUT minimal_text boolean, OUT sign text, OUT point boolean, OUT nls_point boolean,
    OUT nls_group boolean, OUT int_part text, OUT int_digits int, OUT first_zero int,
    OUT frac_digits int, OUT last_frac_zero int, OUT shift int, OUT width int)
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    u text := upper(format);
    n int := length(format);
    i int := 1;
    c text;
    after_v boolean := false;
    uses_g boolean := false;
    uses_comma boolean := false;
    sign_width int;
    fraction int;
BEGIN
    fill := false; blank_zero := false; dollar := false; scientific := false;
    minimal_text := false; sign := 'floating'; point := false; nls_point := false;
    nls_group := false; int_part := ''; int_digits := 0; first_zero := -1; frac_digits := 0;
    last_frac_zero := -1; shift := 0; width := 0;
    LOOP
        IF substr(u, i, 2) = 'FM' AND NOT fill THEN
            fill := true; i := i + 2;
        ELSIF substr(u, i, 1) = 'B' AND NOT blank_zero THEN
            blank_zero := true; i := i + 1;
        ELSIF substr(u, i, 1) = 'S' AND sign = 'floating' THEN
            sign := 'leading_s'; i := i + 1;
        ELSIF substr(u, i, 1) = '$' AND NOT dollar THEN
            dollar := true; i := i + 1;
        ELSE
            EXIT;
        END IF;
    END LOOP;
    IF substr(u, i, 2) = 'TM' THEN
        i := i + 2;
        IF substr(u, i, 1) = '9' THEN
            i := i + 1;
        END IF;
        IF i <= n OR blank_zero OR dollar OR sign <> 'floating' THEN
            PERFORM pa_dialect._fail('ORA-01481: invalid number format model');
        END IF;
        minimal_text := true;
        RETURN;
    END IF;
    WHILE i <= n LOOP
        c := substr(u, i, 1);
        IF c = '9' OR c = '0' THEN
            IF point THEN
                IF c = '0' THEN
                    last_frac_zero := frac_digits;
                END IF;
                frac_digits := frac_digits + 1;
            ELSE
                IF c = '0' AND first_zero < 0 THEN
                    first_zero := int_digits;
                END IF;
                int_part := int_part || c;
                int_digits := int_digits + 1;
                IF after_v THEN
                    shift := shift + 1;
                END IF;
            END IF;
        ELSIF c = ',' OR c = 'G' THEN
            IF int_digits = 0 OR point OR after_v THEN
                PERFORM pa_dialect._fail('ORA-01481: invalid number format model');
            END IF;
            IF c = 'G' THEN uses_g := true; ELSE uses_comma := true; END IF;
            int_part := int_part || ',';
        ELSIF c = '.' OR c = 'D' THEN
            IF point OR after_v THEN
                PERFORM pa_dialect._fail('ORA-01481: invalid number format model');
            END IF;
            point := true;
            nls_point := c = 'D';
        ELSIF c = 'V' THEN
            IF after_v OR point THEN
                PERFORM pa_dialect._fail('ORA-01481: invalid number format model');
            END IF;
            after_v := true;
        ELSIF c = '$' AND NOT dollar THEN
            dollar := true;
        ELSIF c = 'B' AND NOT blank_zero THEN
            blank_zero := true;
        ELSE
            EXIT;
        END IF;
        i := i + 1;
    END LOOP;
    IF substr(u, i, 4) = 'EEEE' THEN
        IF uses_g OR uses_comma OR after_v THEN
            PERFORM pa_dialect._fail('ORA-01481: invalid number format model');
        END IF;
        scientific := true;
        i := i + 4;
    END IF;
    IF i <= n THEN
        IF sign = 'floating' AND substr(u, i) = 'MI' THEN
            sign := 'trailing_minus';
        ELSIF sign = 'floating' AND substr(u, i) = 'PR' THEN
            sign := 'brackets';
        ELSIF sign = 'floating' AND substr(u, i) = 'S' THEN
            sign := 'trailing_s';
        ELSE
            PERFORM pa_dialect._fail('ORA-01481: invalid number format model');
        END IF;
    END IF;
    IF int_digits + frac_digits = 0 OR (uses_g AND uses_comma)
       OR (point AND ((uses_g AND NOT nls_point) OR (uses_comma AND nls_point))) THEN
        PERFORM pa_dialect._fail('ORA-01481: invalid number format model');
    END IF;
    nls_group := uses_g;
    sign_width := CASE WHEN sign = 'brackets' THEN 2 ELSE 1 END;
    fraction := CASE WHEN point THEN 1 + frac_digits ELSE 0 END;
    IF scientific THEN
        width := sign_width + 1 + fraction + 4 + CASE WHEN dollar THEN 1 ELSE 0 END;
    ELSE
        width := sign_width + length(int_part) + fraction + CASE WHEN dollar THEN 1 ELSE 0 END;
    END IF;
END $$;

-- Whether a TO_CHAR format is a number format (else it is a date format).
CREATE OR REPLACE FUNCTION pa_dialect._is_number_format(format text) RETURNS boolean
LANGUAGE sql IMMUTABLE AS $$
    SELECT regexp_replace(format, '"[^"]*("|$)', '', 'g') ~ '[09]'
        OR upper(ltrim(format, E' \t\n\r')) ~ '^(FM)?TM'
$$;

-- The decimal exponent of a non-zero number (1234.5 -> 3, 0.05 -> -2).
CREATE OR REPLACE FUNCTION pa_dialect._exponent(value numeric) RETURNS int
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN split_part(t, '.', 1) <> '0' THEN length(split_part(t, '.', 1)) - 1
                ELSE -(length(split_part(t, '.', 2)) - length(ltrim(split_part(t, '.', 2), '0')) + 1)
           END
    FROM (SELECT abs(value)::text AS t) s
$$;

-- A number written with a format model; `dec_char` and `grp_char` are the decimal character and the
-- group separator in effect.
CREATE OR REPLACE FUNCTION pa_dialect._format_number(value numeric, format text, dec_char text, grp_char text)
RETURNS text LANGUAGE plpgsql STABLE AS $$
DECLARE
    f record;
    point_char text;
    group_char text;
    negative boolean := value < 0;
    body text := '';
    v numeric;
    int_text text;
    frac_text text;
    int_length int;
    exponent int := 0;
    started boolean := false;
    pos int := 0;
    last_digit int := 0;
    from_right int;
    e text;
    fraction int;
    lead int;
    result_text text;
BEGIN
    SELECT * INTO f FROM pa_dialect._number_format(format);
    IF f.minimal_text THEN
        RETURN pa_dialect._numtext(value, dec_char);
    END IF;
    point_char := CASE WHEN f.nls_point THEN dec_char ELSE '.' END;
    group_char := CASE WHEN f.nls_group THEN grp_char ELSE ',' END;
    IF f.scientific THEN
        v := 0;
        IF value <> 0 THEN
            exponent := pa_dialect._exponent(value);
            v := round(abs(value) * power(10::numeric, -exponent), f.frac_digits);
            IF v >= 10 THEN
                exponent := exponent + 1;
                v := round(v / 10, f.frac_digits);
            END IF;
        END IF;
        IF f.blank_zero AND v = 0 THEN
            RETURN CASE WHEN f.fill THEN NULL ELSE repeat(' ', f.width) END;
        END IF;
        int_text := trunc(v)::text;
        frac_text := rpad(split_part(v::text, '.', 2), f.frac_digits, '0');
        body := int_text;
        IF f.point THEN
            body := body || point_char || left(frac_text, f.frac_digits);
        END IF;
        body := body || CASE WHEN exponent < 0 THEN 'E-' ELSE 'E+' END
                     || CASE WHEN abs(exponent) < 10 THEN '0' ELSE '' END || abs(exponent)::text;
    ELSE
        v := round(abs(value) * power(10::numeric, f.shift), f.frac_digits);
        int_text := CASE WHEN trunc(v) = 0 THEN '' ELSE trunc(v)::text END;
        int_length := length(int_text);
        IF int_length > f.int_digits THEN
            RETURN repeat('#', f.width);
        END IF;
        IF f.blank_zero AND v = 0 THEN
            RETURN CASE WHEN f.fill THEN NULL ELSE repeat(' ', f.width) END;
        END IF;
        frac_text := rpad(split_part(v::text, '.', 2), f.frac_digits, '0');
        FOR k IN 1 .. length(f.int_part) LOOP
            e := substr(f.int_part, k, 1);
            IF e = ',' THEN
                body := body || CASE WHEN started THEN group_char ELSE ' ' END;
                CONTINUE;
            END IF;
            from_right := f.int_digits - 1 - pos;
            IF from_right < int_length THEN
                body := body || substr(int_text, int_length - from_right, 1);
                started := true;
            ELSIF f.first_zero >= 0 AND pos >= f.first_zero THEN
                body := body || '0';
                started := true;
            ELSE
                body := body || ' ';
            END IF;
            last_digit := length(body);
            pos := pos + 1;
        END LOOP;
        fraction := f.frac_digits;
        IF f.fill THEN
            WHILE fraction > 0 AND fraction - 1 > f.last_frac_zero
                  AND substr(frac_text, fraction, 1) = '0' LOOP
                fraction := fraction - 1;
            END LOOP;
        END IF;
        IF NOT started AND fraction = 0 AND last_digit > 0 THEN
            body := overlay(body PLACING '0' FROM last_digit FOR 1);
        END IF;
        IF f.point THEN
            body := body || point_char || left(frac_text, fraction);
        END IF;
    END IF;
    lead := length(body) - length(ltrim(body, ' '));
    result_text := left(body, lead)
        || CASE f.sign WHEN 'floating' THEN CASE WHEN negative THEN '-' ELSE ' ' END
                       WHEN 'leading_s' THEN CASE WHEN negative THEN '-' ELSE '+' END
                       WHEN 'brackets' THEN CASE WHEN negative THEN '<' ELSE ' ' END
                       ELSE '' END
        || CASE WHEN f.dollar THEN '$' ELSE '' END
        || substr(body, lead + 1)
        || CASE f.sign WHEN 'trailing_s' THEN CASE WHEN negative THEN '-' ELSE '+' END
                       WHEN 'trailing_minus' THEN CASE WHEN negative THEN '-' ELSE ' ' END
                       WHEN 'brackets' THEN CASE WHEN negative THEN '>' ELSE ' ' END
                       ELSE '' END;
    IF f.fill THEN
        result_text := btrim(result_text, E' \t\n\r');
    END IF;
    RETURN nullif(result_text, '');
END $$;

-- The number in a text read with a format model.
CREATE OR REPLACE FUNCTION pa_dialect._parse_number(value text, format text, dec_char text, grp_char text)
RETURNS numeric LANGUAGE plpgsql STABLE AS $$
DECLARE
    f record;
    point_char text;
    group_char text;
    groups boolean;
    s text;
    n int;
    i int := 1;
    c text;
    negative boolean := false;
    bracket boolean := false;
    seen_point boolean := false;
    digits int := 0;
    int_digits int := 0;
    frac_digits int := 0;
    int_text text := '';
    frac_text text := '';
    result numeric;
BEGIN
    SELECT * INTO f FROM pa_dialect._number_format(format);
    IF f.minimal_text OR f.scientific THEN
        RETURN pa_dialect._num_with(value, CASE WHEN f.scientific AND f.nls_point THEN dec_char ELSE '.' END);
    END IF;
    point_char := CASE WHEN f.nls_point THEN dec_char ELSE '.' END;
    group_char := CASE WHEN f.nls_group THEN grp_char ELSE ',' END;
    groups := strpos(f.int_part, ',') > 0;
    s := btrim(value, E' \t\n\r');
    n := length(s);
    c := substr(s, i, 1);
    IF (c = '-' OR c = '+') AND f.sign IN ('floating', 'leading_s') THEN
        negative := c = '-';
        i := i + 1;
    ELSIF c = '<' AND f.sign = 'brackets' THEN
        negative := true;
        bracket := true;
        i := i + 1;
    END IF;
    IF f.dollar AND substr(s, i, 1) = '$' THEN
        i := i + 1;
    END IF;
    WHILE i <= n LOOP
        c := substr(s, i, 1);
        IF c BETWEEN '0' AND '9' AND length(c) = 1 THEN
            digits := digits + 1;
            IF seen_point THEN
                frac_digits := frac_digits + 1;
                frac_text := frac_text || c;
            ELSIF NOT (int_text = '' AND c = '0') THEN
                int_digits := int_digits + 1;
                int_text := int_text || c;
            END IF;
        ELSIF c = point_char AND f.point AND NOT seen_point THEN
            seen_point := true;
        ELSIF c = group_char AND groups AND NOT seen_point AND digits > 0 THEN
            NULL;
        ELSE
            EXIT;
        END IF;
        i := i + 1;
    END LOOP;
    IF digits = 0 THEN
        PERFORM pa_dialect._fail('ORA-01722: invalid number');
    END IF;
    IF i <= n THEN
        c := substr(s, i, 1);
        IF (f.sign = 'trailing_s' AND (c = '-' OR c = '+')) OR (f.sign = 'trailing_minus' AND c = '-') THEN
            negative := c = '-';
            i := i + 1;
        ELSIF bracket AND c = '>' THEN
            bracket := false;
            i := i + 1;
        END IF;
    END IF;
    IF i <= n OR bracket OR int_digits > f.int_digits - f.shift OR frac_digits > f.frac_digits THEN
        PERFORM pa_dialect._fail('ORA-01722: invalid number');
    END IF;
    result := ((CASE WHEN int_text = '' THEN '0' ELSE int_text END) || '.' || frac_text || '0')::numeric
              / power(10::numeric, f.shift);
    RETURN trim_scale(CASE WHEN negative THEN -result ELSE result END);
END $$;

-- The decimal character and group separator of an NLS argument
-- ('NLS_NUMERIC_CHARACTERS = '',.''' and the like), NULL when it sets none of them.
CREATE OR REPLACE FUNCTION pa_dialect._nls_argument(parameter text) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    s text := parameter;
    n int := length(parameter);
    i int := 1;
    start int;
    name text;
    value text;
    quote text;
    stop int;
    result text;
    bad constant text := 'ORA-12702: invalid NLS parameter string used in SQL function';
BEGIN
    WHILE i <= n AND substr(s, i, 1) IN (' ', E'\t', E'\n', E'\r') LOOP i := i + 1; END LOOP;
    IF i > n THEN
        PERFORM pa_dialect._fail(bad);
    END IF;
    WHILE i <= n LOOP
        start := i;
        WHILE i <= n AND (substr(s, i, 1) COLLATE pa_dialect.unicode_chars ~ '[[:alnum:]_]') LOOP
            i := i + 1;
        END LOOP;
        name := upper(substr(s, start, i - start));
        WHILE i <= n AND substr(s, i, 1) IN (' ', E'\t', E'\n', E'\r') LOOP i := i + 1; END LOOP;
        IF name = '' OR i > n OR substr(s, i, 1) <> '=' THEN
            PERFORM pa_dialect._fail(bad);
        END IF;
        i := i + 1;
        WHILE i <= n AND substr(s, i, 1) IN (' ', E'\t', E'\n', E'\r') LOOP i := i + 1; END LOOP;
        IF i <= n AND substr(s, i, 1) IN ('''', '"') THEN
            quote := substr(s, i, 1);
            i := i + 1;
            stop := strpos(substr(s, i), quote);
            IF stop = 0 THEN
                PERFORM pa_dialect._fail(bad);
            END IF;
            value := substr(s, i, stop - 1);
            i := i + stop;
        ELSE
            start := i;
            WHILE i <= n AND substr(s, i, 1) NOT IN (' ', E'\t', E'\n', E'\r') LOOP i := i + 1; END LOOP;
            value := substr(s, start, i - start);
        END IF;
        IF name = 'NLS_NUMERIC_CHARACTERS' THEN
            IF length(value) <> 2 OR substr(value, 1, 1) = substr(value, 2, 1)
               OR value ~ '[0-9+\-<> \t\n\r]' THEN
                PERFORM pa_dialect._fail(bad);
            END IF;
            result := value;
        ELSIF name = 'NLS_DATE_LANGUAGE' THEN
            IF upper(btrim(value)) NOT IN ('AMERICAN', 'ENGLISH') THEN
                PERFORM pa_dialect._fail(bad);
            END IF;
        ELSIF name NOT IN ('NLS_CURRENCY', 'NLS_ISO_CURRENCY') THEN
            PERFORM pa_dialect._fail(bad);
        END IF;
        WHILE i <= n AND substr(s, i, 1) IN (' ', E'\t', E'\n', E'\r') LOOP i := i + 1; END LOOP;
    END LOOP;
    RETURN result;
END $$;

-- The numeric characters in effect: the call's NLS argument over the session's.
CREATE OR REPLACE FUNCTION pa_dialect._numeric_characters(parameter text) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT coalesce(CASE WHEN parameter IS NOT NULL THEN pa_dialect._nls_argument(parameter) END,
                    pa_dialect._nls_numeric())
$$;

-- ------------------------------------------------------------------------------------------
-- Date format models (TO_CHAR, TO_DATE, the session's NLS_DATE_FORMAT)

CREATE OR REPLACE FUNCTION pa_dialect._is_alnum(c text) RETURNS boolean
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN ascii(c) < 128 THEN c ~ '^[A-Za-z0-9]$'
                ELSE (c COLLATE pa_dialect.unicode_chars) ~ '^[[:alnum:]]$' END
$$;

-- How an element is written: 'U' upper case, 'C' capitalised, 'L' lower case.
CREATE OR REPLACE FUNCTION pa_dialect._letter_case(s text, start int, len int) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    c text;
BEGIN
    IF substr(s, start, 1) ~ '^[a-z]$' THEN
        RETURN 'L';
    END IF;
    FOR k IN start + 1 .. start + len - 1 LOOP
        c := substr(s, k, 1);
        IF c ~ '^[A-Za-z]$' THEN
            RETURN CASE WHEN c ~ '^[a-z]$' THEN 'C' ELSE 'U' END;
        END IF;
    END LOOP;
    RETURN 'U';
END $$;

-- A date format model as its elements: the element's name ('TEXT' for literal text), its letter
-- case, FM (fill) and FX (exact) in effect, a TH suffix and its case, whether a text was quoted,
-- and the text. A format written in a statement is parsed once, when the statement is planned.
DO $$
BEGIN
    IF to_regtype('pa_dialect.date_format_model') IS NULL THEN
        CREATE TYPE pa_dialect.date_format_model AS (
            els text[], cases text[], fills boolean[], exacts boolean[], ordinals boolean[],
            ordinal_cases text[], quoted boolean[], texts text[]);
    END IF;
END $$;

CREATE OR REPLACE FUNCTION pa_dialect._date_format(format text) RETURNS pa_dialect.date_format_model
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    names constant text[] := ARRAY[
        'SYYYY', 'SSSSS', 'MONTH', 'Y,YYY', 'YYYY', 'RRRR', 'IYYY', 'HH24', 'HH12', 'A.M.', 'P.M.',
        'A.D.', 'B.C.', 'YYY', 'IYY', 'MON', 'DDD', 'DAY', 'SCC', 'YY', 'RR', 'IY', 'MM', 'MI',
        'RM', 'DD', 'DY', 'HH', 'SS', 'AM', 'PM', 'AD', 'BC', 'WW', 'IW', 'CC', 'FM', 'FX', 'Y',
        'I', 'D', 'Q', 'W', 'J'];
    kinds constant text[] := ARRAY[
        'SYYYY', 'SSSSS', 'MONTH', 'Y,YYY', 'YYYY', 'RRRR', 'IYYY', 'HH24', 'HH12', 'A.M.', 'A.M.',
        'A.D.', 'A.D.', 'YYY', 'IYY', 'MON', 'DDD', 'DAY', 'SCC', 'YY', 'RR', 'IY', 'MM', 'MI',
        'RM', 'DD', 'DY', 'HH', 'SS', 'AM', 'AM', 'AD', 'AD', 'WW', 'IW', 'CC', 'FM', 'FX', 'Y',
        'I', 'D', 'Q', 'W', 'J'];
    s text := format;
    n int := length(format);
    i int := 1;
    c text;
    start int;
    stop int;
    fill boolean := false;
    exact boolean := false;
    found int;
    len int;
    kind text;
    els text[]; cases text[]; fills boolean[]; exacts boolean[]; ordinals boolean[];
    ordinal_cases text[]; quoted boolean[]; texts text[];
    u text := upper(format COLLATE "C");
BEGIN
    els := '{}'; cases := '{}'; fills := '{}'; exacts := '{}'; ordinals := '{}';
    ordinal_cases := '{}'; quoted := '{}'; texts := '{}';
    WHILE i <= n LOOP
        c := substr(s, i, 1);
        IF c = '"' THEN
            stop := strpos(substr(s, i + 1), '"');
            IF stop = 0 THEN
                PERFORM pa_dialect._fail('ORA-01821: date format not recognized');
            END IF;
            els := els || 'TEXT'::text; cases := cases || 'U'::text; fills := fills || fill;
            exacts := exacts || exact; ordinals := ordinals || false;
            ordinal_cases := ordinal_cases || 'U'::text; quoted := quoted || true;
            texts := texts || substr(s, i + 1, stop - 1);
            i := i + stop + 1;
            CONTINUE;
        END IF;
        IF NOT pa_dialect._is_alnum(c) THEN
            start := i;
            WHILE i <= n AND NOT pa_dialect._is_alnum(substr(s, i, 1)) AND substr(s, i, 1) <> '"' LOOP
                i := i + 1;
            END LOOP;
            els := els || 'TEXT'::text; cases := cases || 'U'::text; fills := fills || fill;
            exacts := exacts || exact; ordinals := ordinals || false;
            ordinal_cases := ordinal_cases || 'U'::text; quoted := quoted || false;
            texts := texts || substr(s, start, i - start);
            CONTINUE;
        END IF;
        found := 0;
        FOR k IN 1 .. array_length(names, 1) LOOP
            IF substr(u, i, length(names[k])) = names[k] THEN
                found := k;
                EXIT;
            END IF;
        END LOOP;
        IF found = 0 THEN
            PERFORM pa_dialect._fail('ORA-01821: date format not recognized');
        END IF;
        len := length(names[found]);
        kind := kinds[found];
        IF kind = 'FM' THEN
            fill := NOT fill;
            i := i + len;
            CONTINUE;
        ELSIF kind = 'FX' THEN
            exact := NOT exact;
            i := i + len;
            CONTINUE;
        END IF;
        els := els || kind; cases := cases || pa_dialect._letter_case(s, i, len);
        fills := fills || fill; exacts := exacts || exact; quoted := quoted || false;
        texts := texts || ''::text;
        i := i + len;
        IF kind NOT IN ('MON', 'MONTH', 'RM', 'DY', 'DAY', 'AM', 'A.M.', 'AD', 'A.D.')
           AND substr(u, i, 2) = 'TH' THEN
            ordinals := ordinals || true;
            ordinal_cases := ordinal_cases || pa_dialect._letter_case(s, i, 2);
            i := i + 2;
        ELSE
            ordinals := ordinals || false;
            ordinal_cases := ordinal_cases || 'U'::text;
        END IF;
    END LOOP;
    RETURN ROW(els, cases, fills, exacts, ordinals, ordinal_cases, quoted, texts)::pa_dialect.date_format_model;
END $$;

-- A word in a letter case, padded with blanks to `pad_to` characters.
CREATE OR REPLACE FUNCTION pa_dialect._cased(word text, letter_case text, pad_to int) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT rpad(w, greatest(pad_to, length(w)))
    FROM (SELECT CASE letter_case WHEN 'L' THEN lower(word COLLATE "C")
                                  WHEN 'C' THEN left(word, 1) || lower(substr(word, 2) COLLATE "C")
                                  ELSE word END AS w) s
$$;

-- A number of a date element: zeros to `width` digits unless FM, then a TH suffix.
CREATE OR REPLACE FUNCTION pa_dialect._date_number(value bigint, width int, fill boolean,
                                                   ordinal boolean, ordinal_case text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN fill OR length(value::text) >= width THEN value::text
                ELSE repeat('0', width - length(value::text)) || value::text END
        || CASE WHEN NOT ordinal THEN ''
                ELSE pa_dialect._cased(
                    CASE WHEN value % 100 BETWEEN 11 AND 13 THEN 'TH'
                         WHEN value % 10 = 1 THEN 'ST'
                         WHEN value % 10 = 2 THEN 'ND'
                         WHEN value % 10 = 3 THEN 'RD'
                         ELSE 'TH' END, ordinal_case, 0) END
$$;

CREATE OR REPLACE FUNCTION pa_dialect._check_date(value timestamp) RETURNS timestamp
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN value >= '10000-01-01'::timestamp
                THEN pa_dialect._fail_on('ORA-01841: (full) year must be between -4713 and +9999, and not be 0', value)
                ELSE value END
$$;

-- A date written with a format model.
CREATE OR REPLACE FUNCTION pa_dialect._format_date(value timestamp, f pa_dialect.date_format_model)
RETURNS text LANGUAGE plpgsql STABLE AS $$
DECLARE
    months constant text[] := ARRAY['JANUARY', 'FEBRUARY', 'MARCH', 'APRIL', 'MAY', 'JUNE', 'JULY',
                                    'AUGUST', 'SEPTEMBER', 'OCTOBER', 'NOVEMBER', 'DECEMBER'];
    days constant text[] := ARRAY['SUNDAY', 'MONDAY', 'TUESDAY', 'WEDNESDAY', 'THURSDAY', 'FRIDAY',
                                  'SATURDAY'];
    roman constant text[] := ARRAY['I', 'II', 'III', 'IV', 'V', 'VI', 'VII', 'VIII', 'IX', 'X',
                                   'XI', 'XII'];
    y int;
    year int;
    m int;
    d int;
    hh int;
    mi int;
    ss int;
    weekday int;
    result_text text := '';
    el text;
    fill boolean;
    ord boolean;
    oc text;
    lc text;
BEGIN
    IF value IS NULL OR f.els IS NULL THEN
        RETURN NULL;
    END IF;
    PERFORM pa_dialect._check_date(value);
    y := extract(year FROM value);
    year := abs(y);
    m := extract(month FROM value);
    d := extract(day FROM value);
    hh := extract(hour FROM value);
    mi := extract(minute FROM value);
    ss := trunc(extract(second FROM value));
    weekday := extract(dow FROM value)::int + 1;
    FOR k IN 1 .. coalesce(array_length(f.els, 1), 0) LOOP
        el := f.els[k];
        fill := f.fills[k];
        ord := f.ordinals[k];
        oc := f.ordinal_cases[k];
        lc := f.cases[k];
        result_text := result_text || CASE el
            WHEN 'TEXT' THEN f.texts[k]
            WHEN 'SYYYY' THEN CASE WHEN y < 0 THEN '-' ELSE ' ' END
                              || pa_dialect._date_number(year, 4, fill, ord, oc)
            WHEN 'YYYY' THEN pa_dialect._date_number(year, 4, fill, ord, oc)
            WHEN 'RRRR' THEN pa_dialect._date_number(year, 4, fill, ord, oc)
            WHEN 'YYY' THEN pa_dialect._date_number(year % 1000, 3, fill, ord, oc)
            WHEN 'YY' THEN pa_dialect._date_number(year % 100, 2, fill, ord, oc)
            WHEN 'RR' THEN pa_dialect._date_number(year % 100, 2, fill, ord, oc)
            WHEN 'Y' THEN pa_dialect._date_number(year % 10, 1, fill, ord, oc)
            WHEN 'Y,YYY' THEN (year / 1000)::text || ',' || lpad((year % 1000)::text, 3, '0')
            WHEN 'IYYY' THEN pa_dialect._date_number(abs(extract(isoyear FROM value)::int) % 10000, 4, fill, ord, oc)
            WHEN 'IYY' THEN pa_dialect._date_number(abs(extract(isoyear FROM value)::int) % 1000, 3, fill, ord, oc)
            WHEN 'IY' THEN pa_dialect._date_number(abs(extract(isoyear FROM value)::int) % 100, 2, fill, ord, oc)
            WHEN 'I' THEN pa_dialect._date_number(abs(extract(isoyear FROM value)::int) % 10, 1, fill, ord, oc)
            WHEN 'MM' THEN pa_dialect._date_number(m, 2, fill, ord, oc)
            WHEN 'MON' THEN pa_dialect._cased(left(months[m], 3), lc, 0)
            WHEN 'MONTH' THEN pa_dialect._cased(months[m], lc, CASE WHEN fill THEN 0 ELSE 9 END)
            WHEN 'RM' THEN pa_dialect._cased(roman[m], lc, CASE WHEN fill THEN 0 ELSE 4 END)
            WHEN 'DD' THEN pa_dialect._date_number(d, 2, fill, ord, oc)
            WHEN 'DDD' THEN pa_dialect._date_number(extract(doy FROM value)::int, 3, fill, ord, oc)
            WHEN 'D' THEN pa_dialect._date_number(weekday, 1, fill, ord, oc)
            WHEN 'DY' THEN pa_dialect._cased(left(days[weekday], 3), lc, 0)
            WHEN 'DAY' THEN pa_dialect._cased(days[weekday], lc, CASE WHEN fill THEN 0 ELSE 9 END)
            WHEN 'HH' THEN pa_dialect._date_number(CASE WHEN hh % 12 = 0 THEN 12 ELSE hh % 12 END, 2, fill, ord, oc)
            WHEN 'HH12' THEN pa_dialect._date_number(CASE WHEN hh % 12 = 0 THEN 12 ELSE hh % 12 END, 2, fill, ord, oc)
            WHEN 'HH24' THEN pa_dialect._date_number(hh, 2, fill, ord, oc)
            WHEN 'MI' THEN pa_dialect._date_number(mi, 2, fill, ord, oc)
            WHEN 'SS' THEN pa_dialect._date_number(ss, 2, fill, ord, oc)
            WHEN 'SSSSS' THEN pa_dialect._date_number(hh * 3600 + mi * 60 + ss, 5, fill, ord, oc)
            WHEN 'AM' THEN pa_dialect._cased(CASE WHEN hh < 12 THEN 'AM' ELSE 'PM' END, lc, 0)
            WHEN 'A.M.' THEN pa_dialect._cased(CASE WHEN hh < 12 THEN 'A.M.' ELSE 'P.M.' END, lc, 0)
            WHEN 'AD' THEN pa_dialect._cased(CASE WHEN y > 0 THEN 'AD' ELSE 'BC' END, lc, 0)
            WHEN 'A.D.' THEN pa_dialect._cased(CASE WHEN y > 0 THEN 'A.D.' ELSE 'B.C.' END, lc, 0)
            WHEN 'Q' THEN pa_dialect._date_number((m - 1) / 3 + 1, 1, fill, ord, oc)
            WHEN 'WW' THEN pa_dialect._date_number((extract(doy FROM value)::int - 1) / 7 + 1, 2, fill, ord, oc)
            WHEN 'IW' THEN pa_dialect._date_number(extract(week FROM value)::int, 2, fill, ord, oc)
            WHEN 'W' THEN pa_dialect._date_number((d - 1) / 7 + 1, 1, fill, ord, oc)
            WHEN 'J' THEN pa_dialect._date_number(to_char(value, 'J')::bigint, 7, fill, ord, oc)
            WHEN 'CC' THEN pa_dialect._date_number((year + 99) / 100, 2, fill, ord, oc)
            WHEN 'SCC' THEN CASE WHEN y < 0 THEN '-' ELSE ' ' END
                            || pa_dialect._date_number((year + 99) / 100, 2, fill, ord, oc)
            ELSE '' END;
    END LOOP;
    RETURN nullif(result_text, '');
END $$;

-- A format of the numeric elements YYYY, MM, DD, HH24, MI, SS between blanks and the marks
-- - / : . , ; (the formats of the plant's statements: 'HH24:MI', 'DD/MM/YYYY', 'YYYYMMDD') is
-- written by the server's own to_char, which writes those elements as above (not 'DDD' nor 'SSS',
-- read as other elements there); the others, and dates outside the years 1 to 9999, go through
-- the model.
CREATE OR REPLACE FUNCTION pa_dialect._format_date(value timestamp, format text) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN format ~ '^(YYYY|MM|DD|HH24|MI|SS|[- /:.,;])+$'
                     AND strpos(format, 'DDD') = 0 AND strpos(format, 'SSS') = 0
                     AND value >= '0001-01-01'::timestamp AND value < '10000-01-01'::timestamp
                THEN pg_catalog.to_char(value, format)
                WHEN format <> '' THEN pa_dialect._format_date(value, pa_dialect._date_format(format)) END
$$;

CREATE OR REPLACE FUNCTION pa_dialect._text(value timestamp) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT pa_dialect._format_date(value, pa_dialect._nls_date_format()) $$;

-- Two-digit year by the RR rule: the century that puts the year nearest to the current one.
CREATE OR REPLACE FUNCTION pa_dialect._rr_year(two_digits int) RETURNS int
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN cur % 100 < 50
                THEN CASE WHEN two_digits < 50 THEN cur - cur % 100 + two_digits
                          ELSE cur - cur % 100 - 100 + two_digits END
                ELSE CASE WHEN two_digits < 50 THEN cur - cur % 100 + 100 + two_digits
                          ELSE cur - cur % 100 + two_digits END END
    FROM (SELECT extract(year FROM current_date)::int AS cur) s
$$;

-- The position (1-12, 1-7) of the month or day name at the start of `s`: full names first, then
-- their first three letters; 0 when none.
CREATE OR REPLACE FUNCTION pa_dialect._match_name(s text, names text[], OUT k int, OUT len int)
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    FOR j IN 1 .. array_length(names, 1) LOOP
        IF upper(substr(s, 1, length(names[j])) COLLATE "C") = names[j] THEN
            k := j; len := length(names[j]);
            RETURN;
        END IF;
    END LOOP;
    FOR j IN 1 .. array_length(names, 1) LOOP
        IF upper(substr(s, 1, 3) COLLATE "C") = left(names[j], 3) THEN
            k := j; len := 3;
            RETURN;
        END IF;
    END LOOP;
    k := 0; len := 0;
END $$;

-- A date read from a text with a format model. Fields missing from the text take their
-- defaults: the current year and month, the first day, midnight.
CREATE OR REPLACE FUNCTION pa_dialect._parse_date(value text, f pa_dialect.date_format_model)
RETURNS timestamp LANGUAGE plpgsql STABLE AS $$
DECLARE
    months constant text[] := ARRAY['JANUARY', 'FEBRUARY', 'MARCH', 'APRIL', 'MAY', 'JUNE', 'JULY',
                                    'AUGUST', 'SEPTEMBER', 'OCTOBER', 'NOVEMBER', 'DECEMBER'];
    days constant text[] := ARRAY['SUNDAY', 'MONDAY', 'TUESDAY', 'WEDNESDAY', 'THURSDAY', 'FRIDAY',
                                  'SATURDAY'];
    roman constant text[] := ARRAY['VIII', 'XII', 'III', 'VII', 'XI', 'IX', 'IV', 'II', 'VI', 'X',
                                   'V', 'I'];
    roman_month constant int[] := ARRAY[8, 12, 3, 7, 11, 9, 4, 2, 6, 10, 5, 1];
    bad_year constant text := 'ORA-01841: (full) year must be between -4713 and +9999, and not be 0';
    s text := value;
    n int := length(value);
    i int := 1;
    el text;
    t_exact boolean;
    t_fill boolean;
    lit text;
    v int;
    cnt int;
    exact_len int;
    digits text;
    neg boolean;
    cur int;
    nm record;
    y int; mo int; dd int; hr int; mn int; sc int; doy int; sod int; jd bigint;
    pm boolean; bc boolean;
    twelve boolean := false;
    h int;
    secs int;
    day0 date;
    dup constant text := 'ORA-01810: format code appears twice';
BEGIN
    FOR k IN 1 .. coalesce(array_length(f.els, 1), 0) LOOP
        el := f.els[k];
        t_exact := f.exacts[k];
        t_fill := f.fills[k];
        IF el = 'TEXT' THEN
            lit := f.texts[k];
            IF t_exact THEN
                EXIT WHEN i > n;
                IF substr(s, i, length(lit)) <> lit THEN
                    PERFORM pa_dialect._fail('ORA-01861: literal does not match format string');
                END IF;
                i := i + length(lit);
            ELSIF f.quoted[k] THEN
                WHILE i <= n AND substr(s, i, 1) IN (' ', E'\t', E'\n', E'\r') LOOP i := i + 1; END LOOP;
                EXIT WHEN i > n;
                IF lower(substr(s, i, length(lit)) COLLATE pa_dialect.unicode_chars)
                   <> lower(lit COLLATE pa_dialect.unicode_chars) THEN
                    PERFORM pa_dialect._fail('ORA-01861: literal does not match format string');
                END IF;
                i := i + length(lit);
            ELSE
                WHILE i <= n AND NOT pa_dialect._is_alnum(substr(s, i, 1)) LOOP i := i + 1; END LOOP;
            END IF;
            CONTINUE;
        END IF;
        IF NOT t_exact THEN
            WHILE i <= n AND substr(s, i, 1) IN (' ', E'\t', E'\n', E'\r') LOOP i := i + 1; END LOOP;
        END IF;
        EXIT WHEN i > n; -- the text ended: the remaining fields keep their defaults

        IF el IN ('SYYYY', 'YYYY', 'RRRR', 'YYY', 'YY', 'RR', 'Y', 'Y,YYY', 'MM', 'DD', 'DDD', 'D',
                  'HH', 'HH12', 'HH24', 'MI', 'SS', 'SSSSS', 'J') THEN
            neg := false;
            IF el = 'SYYYY' AND substr(s, i, 1) IN ('-', '+') THEN
                neg := substr(s, i, 1) = '-';
                i := i + 1;
            END IF;
            IF el = 'MM' AND NOT t_exact AND (substr(s, i, 1) COLLATE pa_dialect.unicode_chars) ~ '^[[:alpha:]]$' THEN
                SELECT * INTO nm FROM pa_dialect._match_name(substr(s, i), months);
                IF nm.k = 0 THEN
                    PERFORM pa_dialect._fail('ORA-01843: not a valid month');
                END IF;
                IF mo IS NOT NULL THEN PERFORM pa_dialect._fail(dup); END IF;
                mo := nm.k;
                i := i + nm.len;
                CONTINUE;
            END IF;
            -- the digits of a numeric field: at most `cnt` of them
            cnt := CASE el WHEN 'SYYYY' THEN 4 WHEN 'YYYY' THEN 4 WHEN 'RRRR' THEN 4
                           WHEN 'YYY' THEN 3 WHEN 'YY' THEN CASE WHEN t_exact THEN 2 ELSE 4 END
                           WHEN 'RR' THEN CASE WHEN t_exact THEN 2 ELSE 4 END
                           WHEN 'Y' THEN 1 WHEN 'Y,YYY' THEN 1 WHEN 'DDD' THEN 3 WHEN 'D' THEN 1
                           WHEN 'SSSSS' THEN 5 WHEN 'J' THEN 7 ELSE 2 END;
            digits := substring(substr(s, i, cnt) FROM '^[0-9]+');
            IF digits IS NULL THEN
                PERFORM pa_dialect._fail('ORA-01858: a non-numeric character was found where a numeric was expected');
            END IF;
            i := i + length(digits);
            exact_len := CASE el WHEN 'SYYYY' THEN 4 WHEN 'YYYY' THEN 4 WHEN 'RRRR' THEN 4
                                 WHEN 'YYY' THEN 3 WHEN 'Y' THEN 1 WHEN 'Y,YYY' THEN 1
                                 WHEN 'DDD' THEN 3 WHEN 'D' THEN 1 WHEN 'SSSSS' THEN 5
                                 WHEN 'J' THEN 7 ELSE 2 END;
            IF t_exact AND NOT t_fill AND length(digits) <> exact_len THEN
                PERFORM pa_dialect._fail('ORA-01862: the numeric value does not match the length of the format item');
            END IF;
            v := digits::int;
            cur := extract(year FROM current_date)::int;
            CASE el
            WHEN 'SYYYY', 'YYYY', 'RRRR' THEN
                IF el = 'RRRR' AND length(digits) <= 2 THEN
                    v := pa_dialect._rr_year(v);
                END IF;
                IF y IS NOT NULL THEN PERFORM pa_dialect._fail(dup); END IF;
                y := CASE WHEN neg THEN -v ELSE v END;
            WHEN 'YYY' THEN
                IF y IS NOT NULL THEN PERFORM pa_dialect._fail(dup); END IF;
                y := cur - cur % 1000 + v;
            WHEN 'YY', 'RR' THEN
                IF y IS NOT NULL THEN PERFORM pa_dialect._fail(dup); END IF;
                y := CASE WHEN length(digits) > 2 THEN v
                          WHEN el = 'RR' THEN pa_dialect._rr_year(v)
                          ELSE cur - cur % 100 + v END;
            WHEN 'Y' THEN
                IF y IS NOT NULL THEN PERFORM pa_dialect._fail(dup); END IF;
                y := cur - cur % 10 + v;
            WHEN 'Y,YYY' THEN
                IF substr(s, i, 1) = ',' THEN
                    i := i + 1;
                END IF;
                digits := substring(substr(s, i, 3) FROM '^[0-9]+');
                IF digits IS NOT NULL THEN
                    v := v * 1000 + digits::int;
                    i := i + length(digits);
                END IF;
                IF y IS NOT NULL THEN PERFORM pa_dialect._fail(dup); END IF;
                y := v;
            WHEN 'MM' THEN
                IF v < 1 OR v > 12 THEN
                    PERFORM pa_dialect._fail('ORA-01843: not a valid month');
                END IF;
                IF mo IS NOT NULL THEN PERFORM pa_dialect._fail(dup); END IF;
                mo := v;
            WHEN 'DD' THEN
                IF v < 1 OR v > 31 THEN
                    PERFORM pa_dialect._fail('ORA-01847: day of month must be between 1 and last day of month');
                END IF;
                IF dd IS NOT NULL THEN PERFORM pa_dialect._fail(dup); END IF;
                dd := v;
            WHEN 'DDD' THEN
                IF v < 1 OR v > 366 THEN
                    PERFORM pa_dialect._fail('ORA-01848: day of year must be between 1 and 365 (366 for leap year)');
                END IF;
                IF doy IS NOT NULL THEN PERFORM pa_dialect._fail(dup); END IF;
                doy := v;
            WHEN 'D' THEN
                IF v < 1 OR v > 7 THEN
                    PERFORM pa_dialect._fail('ORA-01846: not a valid day of the week');
                END IF;
            WHEN 'HH', 'HH12' THEN
                IF v < 1 OR v > 12 THEN
                    PERFORM pa_dialect._fail('ORA-01849: hour must be between 1 and 12');
                END IF;
                twelve := true;
                IF hr IS NOT NULL THEN PERFORM pa_dialect._fail(dup); END IF;
                hr := v;
            WHEN 'HH24' THEN
                IF v > 23 THEN
                    PERFORM pa_dialect._fail('ORA-01850: hour must be between 0 and 23');
                END IF;
                IF hr IS NOT NULL THEN PERFORM pa_dialect._fail(dup); END IF;
                hr := v;
            WHEN 'MI' THEN
                IF v > 59 THEN
                    PERFORM pa_dialect._fail('ORA-01851: minutes must be between 0 and 59');
                END IF;
                IF mn IS NOT NULL THEN PERFORM pa_dialect._fail(dup); END IF;
                mn := v;
            WHEN 'SS' THEN
                IF v > 59 THEN
                    PERFORM pa_dialect._fail('ORA-01852: seconds must be between 0 and 59');
                END IF;
                IF sc IS NOT NULL THEN PERFORM pa_dialect._fail(dup); END IF;
                sc := v;
            WHEN 'SSSSS' THEN
                IF v > 86399 THEN
                    PERFORM pa_dialect._fail('ORA-01853: seconds in day must be between 0 and 86399');
                END IF;
                IF sod IS NOT NULL THEN PERFORM pa_dialect._fail(dup); END IF;
                sod := v;
            WHEN 'J' THEN
                IF v < 1 OR v > 5373484 THEN
                    PERFORM pa_dialect._fail('ORA-01854: julian date must be between 1 and 5373484');
                END IF;
                IF jd IS NOT NULL THEN PERFORM pa_dialect._fail(dup); END IF;
                jd := v;
            END CASE;
        ELSIF el IN ('MON', 'MONTH') THEN
            SELECT * INTO nm FROM pa_dialect._match_name(substr(s, i), months);
            IF nm.k = 0 THEN
                PERFORM pa_dialect._fail('ORA-01843: not a valid month');
            END IF;
            IF mo IS NOT NULL THEN PERFORM pa_dialect._fail(dup); END IF;
            mo := nm.k;
            i := i + nm.len;
        ELSIF el = 'RM' THEN
            v := 0;
            FOR j IN 1 .. 12 LOOP
                IF upper(substr(s, i, length(roman[j])) COLLATE "C") = roman[j] THEN
                    v := roman_month[j];
                    i := i + length(roman[j]);
                    EXIT;
                END IF;
            END LOOP;
            IF v = 0 THEN
                PERFORM pa_dialect._fail('ORA-01843: not a valid month');
            END IF;
            IF mo IS NOT NULL THEN PERFORM pa_dialect._fail(dup); END IF;
            mo := v;
        ELSIF el IN ('DY', 'DAY') THEN
            SELECT * INTO nm FROM pa_dialect._match_name(substr(s, i), days);
            IF nm.k = 0 THEN
                PERFORM pa_dialect._fail('ORA-01846: not a valid day of the week');
            END IF;
            i := i + nm.len;
        ELSIF el IN ('AM', 'A.M.') THEN
            IF upper(substr(s, i, 4) COLLATE "C") IN ('A.M.', 'P.M.') THEN
                IF pm IS NOT NULL THEN PERFORM pa_dialect._fail(dup); END IF;
                pm := upper(substr(s, i, 1) COLLATE "C") = 'P';
                i := i + 4;
            ELSIF upper(substr(s, i, 2) COLLATE "C") IN ('AM', 'PM') THEN
                IF pm IS NOT NULL THEN PERFORM pa_dialect._fail(dup); END IF;
                pm := upper(substr(s, i, 1) COLLATE "C") = 'P';
                i := i + 2;
            ELSE
                PERFORM pa_dialect._fail('ORA-01855: AM/A.M. or PM/P.M. required');
            END IF;
        ELSIF el IN ('AD', 'A.D.') THEN
            IF upper(substr(s, i, 4) COLLATE "C") IN ('A.D.', 'B.C.') THEN
                IF bc IS NOT NULL THEN PERFORM pa_dialect._fail(dup); END IF;
                bc := upper(substr(s, i, 1) COLLATE "C") = 'B';
                i := i + 4;
            ELSIF upper(substr(s, i, 2) COLLATE "C") IN ('AD', 'BC') THEN
                IF bc IS NOT NULL THEN PERFORM pa_dialect._fail(dup); END IF;
                bc := upper(substr(s, i, 1) COLLATE "C") = 'B';
                i := i + 2;
            ELSE
                PERFORM pa_dialect._fail('ORA-01856: BC/B.C. or AD/A.D. required');
            END IF;
        ELSE -- week, quarter, century and ISO fields only describe a date
            PERFORM pa_dialect._fail('ORA-01820: format code cannot appear in date input format');
        END IF;
    END LOOP;
    WHILE i <= n AND substr(s, i, 1) IN (' ', E'\t', E'\n', E'\r') LOOP i := i + 1; END LOOP;
    IF i <= n THEN
        PERFORM pa_dialect._fail('ORA-01830: date format picture ends before converting entire input string');
    END IF;

    IF jd IS NOT NULL THEN
        day0 := to_date(jd::text, 'J');
    ELSE
        y := coalesce(y, extract(year FROM current_date)::int);
        IF bc THEN
            y := -abs(y);
        END IF;
        IF y = 0 OR y < -4713 OR y > 9999 THEN
            PERFORM pa_dialect._fail(bad_year);
        END IF;
        IF doy IS NOT NULL THEN
            IF doy > extract(doy FROM make_date(y, 12, 31)) THEN
                PERFORM pa_dialect._fail('ORA-01848: day of year must be between 1 and 365 (366 for leap year)');
            END IF;
            day0 := make_date(y, 1, 1) + (doy - 1);
        ELSE
            mo := coalesce(mo, extract(month FROM current_date)::int);
            dd := coalesce(dd, 1);
            IF dd > extract(day FROM (make_date(y, mo, 1) + interval '1 month' - interval '1 day')) THEN
                PERFORM pa_dialect._fail('ORA-01839: date not valid for month specified');
            END IF;
            day0 := make_date(y, mo, dd);
        END IF;
    END IF;
    IF sod IS NOT NULL THEN
        secs := sod;
    ELSE
        h := coalesce(hr, 0);
        IF pm IS NOT NULL THEN
            IF NOT twelve AND hr IS NOT NULL THEN
                PERFORM pa_dialect._fail('ORA-01818: ''HH24'' precludes use of meridian indicator');
            END IF;
            IF pm AND h < 12 THEN
                h := h + 12;
            ELSIF NOT pm AND h = 12 THEN
                h := 0;
            END IF;
        END IF;
        secs := h * 3600 + coalesce(mn, 0) * 60 + coalesce(sc, 0);
    END IF;
    RETURN day0::timestamp + secs * interval '1 second';
END $$;

CREATE OR REPLACE FUNCTION pa_dialect._parse_date(value text, format text) RETURNS timestamp
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN value <> '' AND format <> ''
                THEN pa_dialect._parse_date(value, pa_dialect._date_format(format)) END
$$;

-- ------------------------------------------------------------------------------------------
-- Conversions of stored and compared values, the session

CREATE OR REPLACE FUNCTION pa_dialect.ora_as_number(value numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN abs(value) >= 1e126 THEN pa_dialect._fail_on('ORA-01426: numeric overflow', value)
                ELSE value END
$$;

CREATE OR REPLACE FUNCTION pa_dialect.ora_as_number(value text) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT pa_dialect._num(value) $$;

CREATE OR REPLACE FUNCTION pa_dialect.ora_as_number(value timestamp) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT pa_dialect._num(value) $$;

CREATE OR REPLACE FUNCTION pa_dialect.ora_as_number(value bytea) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT pa_dialect._num(value) $$;

CREATE OR REPLACE FUNCTION pa_dialect.ora_as_date(value timestamp) RETURNS timestamp
LANGUAGE sql STABLE AS $$ SELECT pa_dialect._check_date(value) $$;

-- A text read with the session's date format (NLS_DATE_FORMAT).
CREATE OR REPLACE FUNCTION pa_dialect.ora_as_date(value text) RETURNS timestamp
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN value <> '' THEN pa_dialect._parse_date(value, pa_dialect._nls_date_format()) END
$$;

CREATE OR REPLACE FUNCTION pa_dialect.ora_as_date(value numeric) RETURNS timestamp
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN value IS NOT NULL THEN pa_dialect._fail(
        'ORA-00932: inconsistent datatypes: expected DATE got NUMBER')::timestamp END
$$;

CREATE OR REPLACE FUNCTION pa_dialect.ora_as_date(value bytea) RETURNS timestamp
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN value <> ''::bytea THEN pa_dialect._fail(
        'ORA-00932: inconsistent datatypes: expected DATE got BINARY')::timestamp END
$$;

-- A value stored into VARCHAR2(maximum) or CHAR(maximum): its characters are counted.
CREATE OR REPLACE FUNCTION pa_dialect.ora_store_text(value text, maximum bigint, column_name text)
RETURNS text LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN char_length(value) > maximum
                THEN pa_dialect._fail_on(format(
                    'ORA-12899: value too large for column %s (actual: %s, maximum: %s)',
                    column_name, char_length(value), maximum), value)
                ELSE nullif(value, '') END
$$;

CREATE OR REPLACE FUNCTION pa_dialect.ora_store_text(value numeric, maximum bigint, column_name text)
RETURNS text LANGUAGE sql STABLE AS $$
    SELECT pa_dialect.ora_store_text(pa_dialect._text(value), maximum, column_name)
$$;

CREATE OR REPLACE FUNCTION pa_dialect.ora_store_text(value timestamp, maximum bigint, column_name text)
RETURNS text LANGUAGE sql STABLE AS $$
    SELECT pa_dialect.ora_store_text(pa_dialect._text(value), maximum, column_name)
$$;

-- A value stored into NUMBER(precision, scale): rounded to the scale, refused when it has more
-- integer digits than the column allows. (One expression, which the server writes into the
-- statements that store numbers instead of calling a function for every value.)
CREATE OR REPLACE FUNCTION pa_dialect.ora_store_number(value numeric, precision_digits int,
                                                       scale_digits int, column_name text)
RETURNS numeric LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN abs(value) >= 1e126
                THEN pa_dialect._fail_on('ORA-01426: numeric overflow', value)
                WHEN abs(round(value, scale_digits)) >= power(10::numeric, precision_digits - scale_digits)
                THEN pa_dialect._fail_on('ORA-01438: value larger than specified precision allowed for this column', value)
                ELSE trim_scale(round(value, scale_digits)) END
$$;

CREATE OR REPLACE FUNCTION pa_dialect.ora_store_number(value text, precision_digits int,
                                                       scale_digits int, column_name text)
RETURNS numeric LANGUAGE plpgsql STABLE AS $$
DECLARE
    n numeric := pa_dialect._num(value);
BEGIN
    RETURN pa_dialect.ora_store_number(n, precision_digits, scale_digits, column_name);
END $$;

CREATE OR REPLACE FUNCTION pa_dialect.ora_store_number(value timestamp, precision_digits int,
                                                       scale_digits int, column_name text)
RETURNS numeric LANGUAGE sql STABLE AS $$ SELECT pa_dialect._num(value) $$;

-- SYSDATE: the time the statement started, to the whole second (cut, never rounded up into a
-- second, or a day, that has not come yet); it goes on inside a transaction as between
-- statements outside one.
CREATE OR REPLACE FUNCTION pa_dialect.ora_sysdate() RETURNS timestamp
LANGUAGE sql STABLE AS $$ SELECT date_trunc('second', statement_timestamp()::timestamp) $$;

CREATE OR REPLACE FUNCTION pa_dialect.ora_user() RETURNS text
LANGUAGE sql STABLE AS $$ SELECT upper(session_user::text) $$;

-- A package variable ('KORVA_PCP.PKG_X.V_Y'): the setting pa_pkg.korva_pcp__pkg_x__v_y; while
-- the session has given it no value, the initial value of its row in the units' catalogue
-- (pa_dialect.package_variable_catalogue, when the database has it). A setting the session gave
-- and then lost with a rollback, or set to Null, reads as empty: the initial value again.
CREATE OR REPLACE FUNCTION pa_dialect.ora_pkgvar(name text) RETURNS text
LANGUAGE plpgsql STABLE AS $$
DECLARE
    v text := nullif(current_setting('pa_pkg.' || replace(lower(name), '.', '__'), true), '');
BEGIN
    IF v IS NULL AND to_regclass('pa_dialect.package_variable_catalogue') IS NOT NULL THEN
        EXECUTE 'SELECT c.initial FROM pa_dialect.package_variable_catalogue c WHERE c.name = $1'
            INTO v USING upper(name);
    END IF;
    RETURN v;
END $$;

CREATE OR REPLACE FUNCTION pa_dialect.ora_pkgvar_number(name text) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT pa_dialect._num(pa_dialect.ora_pkgvar(name)) $$;

-- ------------------------------------------------------------------------------------------
-- NULL handling and comparison

CREATE OR REPLACE FUNCTION pa_dialect.nvl(value anycompatible, replacement anycompatible)
RETURNS anycompatible LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN value::text <> '' THEN value
                WHEN replacement::text <> '' THEN replacement END
$$;

CREATE OR REPLACE FUNCTION pa_dialect.nvl2(value anyelement, if_not_null anycompatible,
                                           if_null anycompatible)
RETURNS anycompatible LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN r::text <> '' THEN r END
    FROM (SELECT CASE WHEN value::text <> '' THEN if_not_null ELSE if_null END AS r) s
$$;

CREATE OR REPLACE FUNCTION pa_dialect.nvl2(value text, if_not_null anycompatible,
                                           if_null anycompatible)
RETURNS anycompatible LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN r::text <> '' THEN r END
    FROM (SELECT CASE WHEN value::text <> '' THEN if_not_null ELSE if_null END AS r) s
$$;

CREATE OR REPLACE FUNCTION pa_dialect.coalesce(VARIADIC value anycompatiblearray)
RETURNS anycompatible LANGUAGE sql STABLE AS $$
    SELECT v FROM unnest(value) WITH ORDINALITY AS u(v, k) WHERE v::text <> '' ORDER BY k LIMIT 1
$$;

CREATE OR REPLACE FUNCTION pa_dialect.nullif(value anycompatible, other anycompatible)
RETURNS anycompatible LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN NOT value::text <> '' THEN NULL
                WHEN other::text <> '' AND value = other THEN NULL
                ELSE value END
$$;

-- DECODE as the translator writes it, so that only the chosen result is evaluated:
-- CASE ora_decode_match(expr, search1, ...) WHEN 1 THEN result1
--                                           WHEN 2 THEN ora_decode_result(result2, reference) ...
--                                           ELSE ora_decode_result(default, reference) END.
-- The position of the first search equal to the expression, 0 when none is. The searches are
-- compared as the first search's type: numbers as numbers, texts as texts; NULL matches NULL.
-- (array_position compares as IS NOT DISTINCT FROM: NULL finds NULL. One expression, which the
-- server writes into the statement.)
CREATE OR REPLACE FUNCTION pa_dialect.ora_decode_match(value numeric, VARIADIC searches numeric[])
RETURNS int LANGUAGE sql STABLE AS $$
    SELECT coalesce(array_position(searches, value), 0)
$$;

CREATE OR REPLACE FUNCTION pa_dialect.ora_decode_match(value text, VARIADIC searches text[])
RETURNS int LANGUAGE sql STABLE AS $$
    SELECT coalesce(array_position(array_replace(searches, '', NULL), nullif(value, '')), 0)
$$;

CREATE OR REPLACE FUNCTION pa_dialect.ora_decode_match(value text, VARIADIC searches numeric[])
RETURNS int LANGUAGE plpgsql STABLE AS $$
DECLARE
    v numeric;
BEGIN
    FOR k IN 1 .. coalesce(array_length(searches, 1), 0) LOOP
        IF nullif(value, '') IS NULL OR searches[k] IS NULL THEN
            IF nullif(value, '') IS NULL AND searches[k] IS NULL THEN
                RETURN k;
            END IF;
            CONTINUE;
        END IF;
        v := coalesce(v, pa_dialect._num(value));
        IF v = searches[k] THEN
            RETURN k;
        END IF;
    END LOOP;
    RETURN 0;
END $$;

CREATE OR REPLACE FUNCTION pa_dialect.ora_decode_match(value numeric, VARIADIC searches text[])
RETURNS int LANGUAGE sql STABLE AS $$
    SELECT coalesce(array_position(array_replace(searches, '', NULL), pa_dialect._text(value)), 0)
$$;

CREATE OR REPLACE FUNCTION pa_dialect.ora_decode_match(value timestamp, VARIADIC searches timestamp[])
RETURNS int LANGUAGE sql STABLE AS $$
    SELECT coalesce(array_position(searches, value), 0)
$$;

CREATE OR REPLACE FUNCTION pa_dialect.ora_decode_match(value bytea, VARIADIC searches bytea[])
RETURNS int LANGUAGE sql STABLE AS $$
    SELECT coalesce(array_position(array_replace(searches, ''::bytea, NULL), nullif(value, ''::bytea)), 0)
$$;

-- A later result or the default converted to the type of the reference (the first result).
CREATE OR REPLACE FUNCTION pa_dialect.ora_decode_result(value anycompatible, reference numeric)
RETURNS numeric LANGUAGE sql STABLE AS $$ SELECT pa_dialect._num(value) $$;

CREATE OR REPLACE FUNCTION pa_dialect.ora_decode_result(value anycompatible, reference text)
RETURNS text LANGUAGE sql STABLE AS $$ SELECT pa_dialect._text(value) $$;

CREATE OR REPLACE FUNCTION pa_dialect.ora_decode_result(value anycompatible, reference timestamp)
RETURNS timestamp LANGUAGE sql STABLE AS $$ SELECT pa_dialect.ora_as_date(value) $$;

CREATE OR REPLACE FUNCTION pa_dialect.ora_decode_result(value anycompatible, reference bytea)
RETURNS bytea LANGUAGE sql STABLE AS $$ SELECT pa_dialect.hextoraw(value) $$;

-- GREATEST and LEAST: NULL when any argument is; compared as the first argument's type.
CREATE OR REPLACE FUNCTION pa_dialect._extreme(value numeric[], take_greatest boolean) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN array_position(value, NULL) IS NOT NULL THEN NULL
                WHEN take_greatest THEN (SELECT trim_scale(max(v)) FROM unnest(value) v)
                ELSE (SELECT trim_scale(min(v)) FROM unnest(value) v) END
$$;

CREATE OR REPLACE FUNCTION pa_dialect._extreme(value text[], take_greatest boolean) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN array_position(value, NULL) IS NOT NULL OR array_position(value, '') IS NOT NULL
                THEN NULL
                WHEN take_greatest THEN (SELECT max(v COLLATE "C") FROM unnest(value) v)
                ELSE (SELECT min(v COLLATE "C") FROM unnest(value) v) END
$$;

CREATE OR REPLACE FUNCTION pa_dialect._extreme(value timestamp[], take_greatest boolean) RETURNS timestamp
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN array_position(value, NULL) IS NOT NULL THEN NULL
                WHEN take_greatest THEN (SELECT max(v) FROM unnest(value) v)
                ELSE (SELECT min(v) FROM unnest(value) v) END
$$;

CREATE OR REPLACE FUNCTION pa_dialect.greatest(VARIADIC value numeric[]) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT pa_dialect._extreme(value, true) $$;
CREATE OR REPLACE FUNCTION pa_dialect.greatest(VARIADIC value text[]) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT pa_dialect._extreme(value, true) $$;
CREATE OR REPLACE FUNCTION pa_dialect.greatest(VARIADIC value timestamp[]) RETURNS timestamp
LANGUAGE sql STABLE AS $$ SELECT pa_dialect._extreme(value, true) $$;
CREATE OR REPLACE FUNCTION pa_dialect.greatest(first text, VARIADIC others numeric[]) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT pa_dialect._extreme(ARRAY[first] || (SELECT array_agg(pa_dialect._text(v) ORDER BY k)
                                                FROM unnest(others) WITH ORDINALITY u(v, k)), true)
$$;
CREATE OR REPLACE FUNCTION pa_dialect.greatest(first numeric, VARIADIC others text[]) RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT pa_dialect._extreme(ARRAY[first] || (SELECT array_agg(pa_dialect._num(v) ORDER BY k)
                                                FROM unnest(others) WITH ORDINALITY u(v, k)), true)
$$;
CREATE OR REPLACE FUNCTION pa_dialect.least(VARIADIC value numeric[]) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT pa_dialect._extreme(value, false) $$;
CREATE OR REPLACE FUNCTION pa_dialect.least(VARIADIC value text[]) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT pa_dialect._extreme(value, false) $$;
CREATE OR REPLACE FUNCTION pa_dialect.least(VARIADIC value timestamp[]) RETURNS timestamp
LANGUAGE sql STABLE AS $$ SELECT pa_dialect._extreme(value, false) $$;
CREATE OR REPLACE FUNCTION pa_dialect.least(first text, VARIADIC others numeric[]) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT pa_dialect._extreme(ARRAY[first] || (SELECT array_agg(pa_dialect._text(v) ORDER BY k)
                                                FROM unnest(others) WITH ORDINALITY u(v, k)), false)
$$;
CREATE OR REPLACE FUNCTION pa_dialect.least(first numeric, VARIADIC others text[]) RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT pa_dialect._extreme(ARRAY[first] || (SELECT array_agg(pa_dialect._num(v) ORDER BY k)
                                                FROM unnest(others) WITH ORDINALITY u(v, k)), false)
$$;

-- ------------------------------------------------------------------------------------------
-- Conversion functions

CREATE OR REPLACE FUNCTION pa_dialect.to_char(value numeric) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT pa_dialect._text(value) $$;

CREATE OR REPLACE FUNCTION pa_dialect.to_char(value text) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT nullif(value, '') $$;

CREATE OR REPLACE FUNCTION pa_dialect.to_char(value timestamp) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT pa_dialect._text(value) $$;

-- A number with a number format; `chars` the decimal character and group separator. (A date
-- format on a number is refused as the server refuses it: dates are not numbers here.)
CREATE OR REPLACE FUNCTION pa_dialect._to_char_number(value numeric, format text, chars text)
RETURNS text LANGUAGE plpgsql STABLE AS $$
BEGIN
    IF value IS NULL OR format IS NULL OR format = '' OR chars IS NULL THEN
        RETURN NULL;
    END IF;
    IF NOT pa_dialect._is_number_format(format) THEN
        PERFORM pa_dialect._fail('ORA-01481: invalid number format model');
    END IF;
    RETURN pa_dialect._format_number(value, format, left(chars, 1), substr(chars, 2, 1));
END $$;

-- A whole number in a format of zeros that holds it ('000000000') is written by the server's own
-- to_char, which writes it as above (a blank for the sign, the zeros); the others go through the
-- model.
CREATE OR REPLACE FUNCTION pa_dialect.to_char(value numeric, format text) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN format ~ '^0{1,38}$' AND value = pg_catalog.trunc(value)
                     AND pg_catalog.abs(value) < 10::numeric ^ length(format)
                THEN pg_catalog.to_char(value, format)
                WHEN value IS NOT NULL AND format <> ''
                THEN pa_dialect._to_char_number(value, format, pa_dialect._nls_numeric()) END
$$;

CREATE OR REPLACE FUNCTION pa_dialect.to_char(value numeric, format text, nls text) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN value IS NOT NULL AND format <> '' AND nls <> ''
                THEN pa_dialect._to_char_number(value, format, pa_dialect._numeric_characters(nls)) END
$$;

-- A text as a number with a number format.
CREATE OR REPLACE FUNCTION pa_dialect.to_char(value text, format text) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN value <> '' AND format <> ''
                THEN pa_dialect._to_char_number(pa_dialect._num(value), format,
                                                 pa_dialect._nls_numeric()) END
$$;

CREATE OR REPLACE FUNCTION pa_dialect.to_char(value text, format text, nls text) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN value <> '' AND format <> '' AND nls <> ''
                THEN pa_dialect._to_char_number(pa_dialect._num(value), format,
                                                 pa_dialect._numeric_characters(nls)) END
$$;

CREATE OR REPLACE FUNCTION pa_dialect.to_char(value timestamp, format text) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN format <> '' THEN pa_dialect._format_date(value, format) END
$$;

CREATE OR REPLACE FUNCTION pa_dialect.to_char(value timestamp, format text, nls text) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN value IS NOT NULL AND format <> '' AND nls <> ''
                     AND pa_dialect._numeric_characters(nls) IS NOT NULL
                THEN pa_dialect._format_date(value, format) END
$$;

-- TO_CHAR of a value the translator knows to be a date; a text is read with the session's
-- date format.
CREATE OR REPLACE FUNCTION pa_dialect.to_char_date(value timestamp) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT pa_dialect._text(value) $$;

CREATE OR REPLACE FUNCTION pa_dialect.to_char_date(value timestamp, format text) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT pa_dialect.to_char(value, format) $$;

CREATE OR REPLACE FUNCTION pa_dialect.to_char_date(value timestamp, format text, nls text)
RETURNS text LANGUAGE sql STABLE AS $$ SELECT pa_dialect.to_char(value, format, nls) $$;

CREATE OR REPLACE FUNCTION pa_dialect.to_char_date(value text) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT pa_dialect._text(pa_dialect.ora_as_date(value)) $$;

CREATE OR REPLACE FUNCTION pa_dialect.to_char_date(value text, format text) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT pa_dialect.to_char(pa_dialect.ora_as_date(value), format) $$;

CREATE OR REPLACE FUNCTION pa_dialect.to_char_date(value text, format text, nls text)
RETURNS text LANGUAGE sql STABLE AS $$
    SELECT pa_dialect.to_char(pa_dialect.ora_as_date(value), format, nls)
$$;

CREATE OR REPLACE FUNCTION pa_dialect.to_number(value numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT trim_scale(value) $$;

CREATE OR REPLACE FUNCTION pa_dialect.to_number(value text) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT pa_dialect._num(value) $$;

CREATE OR REPLACE FUNCTION pa_dialect.to_number(value numeric, format text) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT CASE WHEN format <> '' THEN trim_scale(value) END $$;

CREATE OR REPLACE FUNCTION pa_dialect.to_number(value numeric, format text, nls text)
RETURNS numeric LANGUAGE sql STABLE AS $$ SELECT CASE WHEN format <> '' THEN trim_scale(value) END $$;

CREATE OR REPLACE FUNCTION pa_dialect.to_number(value text, format text) RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN value <> '' AND format <> ''
                THEN pa_dialect._parse_number(value, format, left(c, 1), substr(c, 2, 1)) END
    FROM (SELECT pa_dialect._nls_numeric() AS c) s
$$;

CREATE OR REPLACE FUNCTION pa_dialect.to_number(value text, format text, nls text) RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN value <> '' AND format <> '' AND nls <> ''
                THEN pa_dialect._parse_number(value, format, left(c, 1), substr(c, 2, 1)) END
    FROM (SELECT CASE WHEN value <> '' AND format <> '' AND nls <> ''
                      THEN pa_dialect._numeric_characters(nls) END AS c) s
$$;

CREATE OR REPLACE FUNCTION pa_dialect.to_date(value text) RETURNS timestamp
LANGUAGE sql STABLE AS $$ SELECT pa_dialect.ora_as_date(value) $$;

CREATE OR REPLACE FUNCTION pa_dialect.to_date(value text, format text) RETURNS timestamp
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN value <> '' AND format <> '' THEN pa_dialect._parse_date(value, format) END
$$;

CREATE OR REPLACE FUNCTION pa_dialect.to_date(value text, format text, nls text) RETURNS timestamp
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN value <> '' AND format <> '' AND nls <> ''
                     AND pa_dialect._numeric_characters(nls) IS NOT NULL
                THEN pa_dialect._parse_date(value, format) END
$$;

-- A number is read through its text (TO_DATE(20240115, 'YYYYMMDD')).
CREATE OR REPLACE FUNCTION pa_dialect.to_date(value numeric) RETURNS timestamp
LANGUAGE sql STABLE AS $$ SELECT pa_dialect.to_date(pa_dialect._text(value)) $$;

CREATE OR REPLACE FUNCTION pa_dialect.to_date(value numeric, format text) RETURNS timestamp
LANGUAGE sql STABLE AS $$ SELECT pa_dialect.to_date(pa_dialect._text(value), format) $$;

CREATE OR REPLACE FUNCTION pa_dialect.to_date(value numeric, format text, nls text)
RETURNS timestamp LANGUAGE sql STABLE AS $$
    SELECT pa_dialect.to_date(pa_dialect._text(value), format, nls)
$$;

-- A date is read through its text in the session's date format (the time goes when that
-- format has none).
CREATE OR REPLACE FUNCTION pa_dialect.to_date(value timestamp) RETURNS timestamp
LANGUAGE sql STABLE AS $$ SELECT pa_dialect.to_date(pa_dialect._text(value)) $$;

CREATE OR REPLACE FUNCTION pa_dialect.to_date(value timestamp, format text) RETURNS timestamp
LANGUAGE sql STABLE AS $$ SELECT pa_dialect.to_date(pa_dialect._text(value), format) $$;

CREATE OR REPLACE FUNCTION pa_dialect.to_date(value timestamp, format text, nls text)
RETURNS timestamp LANGUAGE sql STABLE AS $$
    SELECT pa_dialect.to_date(pa_dialect._text(value), format, nls)
$$;

CREATE OR REPLACE FUNCTION pa_dialect.hextoraw(value bytea) RETURNS bytea
LANGUAGE sql IMMUTABLE AS $$ SELECT nullif(value, ''::bytea) $$;

CREATE OR REPLACE FUNCTION pa_dialect.hextoraw(value text) RETURNS bytea
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN value = '' OR value IS NULL THEN NULL
                WHEN value !~ '^[0-9A-Fa-f]*$'
                THEN pa_dialect._fail('ORA-01465: invalid hex number')::bytea
                ELSE decode(CASE WHEN length(value) % 2 = 1 THEN '0' ELSE '' END || value, 'hex') END
$$;

CREATE OR REPLACE FUNCTION pa_dialect.hextoraw(value numeric) RETURNS bytea
LANGUAGE sql STABLE AS $$ SELECT pa_dialect.hextoraw(pa_dialect._text(value)) $$;

CREATE OR REPLACE FUNCTION pa_dialect.rawtohex(value bytea) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT pa_dialect._text(value) $$;

CREATE OR REPLACE FUNCTION pa_dialect.rawtohex(value text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT nullif(upper(encode(convert_to(value, 'UTF8'), 'hex')), '') $$;

CREATE OR REPLACE FUNCTION pa_dialect.rawtohex(value numeric) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN value IS NOT NULL THEN pa_dialect._fail(
        'ORA-00932: inconsistent datatypes: expected RAW got NUMBER') END
$$;

-- ------------------------------------------------------------------------------------------
-- Numbers

-- Whether a text is a number (as _num reads it with the decimal character `dec_char`).
CREATE OR REPLACE FUNCTION pa_dialect._is_number_text(value text, dec_char text) RETURNS boolean
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    s text := btrim(value, E' \t\n\r');
BEGIN
    IF dec_char <> '.' AND strpos(s, dec_char) > 0 THEN
        IF strpos(s, '.') > 0 OR length(s) - length(replace(s, dec_char, '')) > 1 THEN
            RETURN false;
        END IF;
        s := replace(s, dec_char, '.');
    END IF;
    RETURN s ~ '^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?$';
END $$;

-- ROUND and TRUNC of a number to `places` digits after the point (negative: before it), half
-- away from zero.
CREATE OR REPLACE FUNCTION pa_dialect._round_number(value numeric, places numeric, rounding boolean)
RETURNS numeric LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN rounding THEN trim_scale(round(value, p)) ELSE trim_scale(trunc(value, p)) END
    FROM (SELECT greatest(-1000, least(1000, pa_dialect._int(places)))::int AS p) s
$$;

-- The unit of TRUNC and ROUND of a date ('MM', 'YYYY', 'IW', 'HH24', ...).
CREATE OR REPLACE FUNCTION pa_dialect._date_unit(name text) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN name IS NULL THEN NULL ELSE CASE upper(btrim(name) COLLATE "C")
        WHEN 'CC' THEN 'century' WHEN 'SCC' THEN 'century'
        WHEN 'SYYYY' THEN 'year' WHEN 'YYYY' THEN 'year' WHEN 'YEAR' THEN 'year'
        WHEN 'SYEAR' THEN 'year' WHEN 'YYY' THEN 'year' WHEN 'YY' THEN 'year' WHEN 'Y' THEN 'year'
        WHEN 'IYYY' THEN 'iso_year' WHEN 'IYY' THEN 'iso_year' WHEN 'IY' THEN 'iso_year'
        WHEN 'I' THEN 'iso_year' WHEN 'Q' THEN 'quarter'
        WHEN 'MONTH' THEN 'month' WHEN 'MON' THEN 'month' WHEN 'MM' THEN 'month' WHEN 'RM' THEN 'month'
        WHEN 'WW' THEN 'week' WHEN 'IW' THEN 'iso_week' WHEN 'W' THEN 'month_week'
        WHEN 'DDD' THEN 'day' WHEN 'DD' THEN 'day' WHEN 'J' THEN 'day'
        WHEN 'DAY' THEN 'week_start' WHEN 'DY' THEN 'week_start' WHEN 'D' THEN 'week_start'
        WHEN 'HH' THEN 'hour' WHEN 'HH12' THEN 'hour' WHEN 'HH24' THEN 'hour'
        WHEN 'MI' THEN 'minute'
        ELSE pa_dialect._fail('ORA-01821: date format not recognized') END END
$$;

-- The first day of an ISO year (the Monday of the week holding 4 January).
CREATE OR REPLACE FUNCTION pa_dialect._iso_year_start(iso_year int) RETURNS timestamp
LANGUAGE sql IMMUTABLE AS $$ SELECT date_trunc('week', make_date(iso_year, 1, 4)::timestamp) $$;

CREATE OR REPLACE FUNCTION pa_dialect._trunc_date(value timestamp, unit text) RETURNS timestamp
LANGUAGE plpgsql STABLE AS $$
DECLARE
    y int;
BEGIN
    IF value IS NULL THEN
        RETURN NULL;
    END IF;
    y := extract(year FROM value);
    RETURN pa_dialect._check_date(CASE unit
        WHEN 'century' THEN CASE WHEN y > 0 THEN make_date((y - 1) / 100 * 100 + 1, 1, 1)::timestamp
                                 ELSE make_date(y, 1, 1)::timestamp END
        WHEN 'year' THEN date_trunc('year', value)
        WHEN 'iso_year' THEN pa_dialect._iso_year_start(extract(isoyear FROM value)::int)
        WHEN 'quarter' THEN date_trunc('quarter', value)
        WHEN 'month' THEN date_trunc('month', value)
        WHEN 'week' THEN date_trunc('day', value) - ((extract(doy FROM value)::int - 1) % 7) * interval '1 day'
        WHEN 'iso_week' THEN date_trunc('week', value)
        WHEN 'month_week' THEN date_trunc('day', value) - ((extract(day FROM value)::int - 1) % 7) * interval '1 day'
        WHEN 'day' THEN date_trunc('day', value)
        WHEN 'week_start' THEN date_trunc('day', value) - extract(dow FROM value)::int * interval '1 day'
        WHEN 'hour' THEN date_trunc('hour', value)
        WHEN 'minute' THEN date_trunc('minute', value)
        END);
END $$;

CREATE OR REPLACE FUNCTION pa_dialect._round_date(value timestamp, unit text) RETURNS timestamp
LANGUAGE plpgsql STABLE AS $$
DECLARE
    start timestamp;
    next_start timestamp;
    y int;
    m int;
    d int;
BEGIN
    IF value IS NULL THEN
        RETURN NULL;
    END IF;
    y := extract(year FROM value);
    m := extract(month FROM value);
    d := extract(day FROM value);
    IF unit IN ('week', 'iso_week', 'month_week', 'week_start') THEN
        RETURN pa_dialect._trunc_date(value + interval '3 days 12 hours', unit);
    ELSIF unit = 'day' THEN
        RETURN pa_dialect._trunc_date(value + interval '12 hours', unit);
    ELSIF unit = 'hour' THEN
        RETURN pa_dialect._trunc_date(value + interval '30 minutes', unit);
    ELSIF unit = 'minute' THEN
        RETURN pa_dialect._trunc_date(value + interval '30 seconds', unit);
    END IF;
    start := pa_dialect._trunc_date(value, unit);
    IF unit = 'century' THEN
        IF y - extract(year FROM start) >= 50 THEN
            RETURN pa_dialect._check_date(make_date(extract(year FROM start)::int + 100, 1, 1)::timestamp);
        END IF;
        RETURN start;
    ELSIF unit = 'year' THEN
        IF m >= 7 THEN
            IF y >= 9999 THEN
                PERFORM pa_dialect._fail('ORA-01841: (full) year must be between -4713 and +9999, and not be 0');
            END IF;
            RETURN make_date(y + 1, 1, 1)::timestamp;
        END IF;
        RETURN start;
    ELSIF unit = 'iso_year' THEN
        next_start := pa_dialect._iso_year_start(extract(isoyear FROM value)::int + 1);
        IF 2 * (value::date - start::date) >= next_start::date - start::date THEN
            RETURN pa_dialect._check_date(next_start);
        END IF;
        RETURN start;
    ELSIF unit = 'quarter' THEN
        IF (m - 1) % 3 = 2 OR ((m - 1) % 3 = 1 AND d >= 16) THEN
            RETURN pa_dialect._check_date(start + interval '3 months');
        END IF;
        RETURN start;
    ELSE -- month
        IF d >= 16 THEN
            RETURN pa_dialect._check_date(start + interval '1 month');
        END IF;
        RETURN start;
    END IF;
END $$;

CREATE OR REPLACE FUNCTION pa_dialect.trunc(value numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT pa_dialect._round_number(value, 0, false) $$;
CREATE OR REPLACE FUNCTION pa_dialect.trunc(value text) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT pa_dialect._round_number(pa_dialect._num(value), 0, false) $$;
-- Immutable: a plant's index on the day of a date uses it. Every row stored into a table with
-- such an index prepares the index's expression, so it is one the server writes in place of the
-- call, with its body kept parsed (RETURN): no function is called nor parsed for the row.
CREATE OR REPLACE FUNCTION pa_dialect._bad_year(value timestamp) RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE COST 1 AS $$
BEGIN
    PERFORM pa_dialect._fail('ORA-01841: (full) year must be between -4713 and +9999, and not be 0');
    RETURN value;
END $$;
CREATE OR REPLACE FUNCTION pa_dialect.trunc(value timestamp) RETURNS timestamp
LANGUAGE sql IMMUTABLE
RETURN CASE WHEN value >= '10000-01-01'::timestamp THEN pa_dialect._bad_year(value)
            ELSE date_trunc('day', value) END;
CREATE OR REPLACE FUNCTION pa_dialect.trunc(value numeric, places numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT pa_dialect._round_number(value, places, false) $$;
CREATE OR REPLACE FUNCTION pa_dialect.trunc(value text, places numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT pa_dialect._round_number(pa_dialect._num(value), places, false) $$;
CREATE OR REPLACE FUNCTION pa_dialect.trunc(value timestamp, unit text) RETURNS timestamp
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN unit <> '' THEN pa_dialect._trunc_date(pa_dialect._check_date(value),
                                                             pa_dialect._date_unit(unit)) END
$$;
-- A text second argument is a number of places when it reads as one, else a date unit.
CREATE OR REPLACE FUNCTION pa_dialect.trunc(value numeric, unit text) RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN pa_dialect._is_number_text(unit, left(pa_dialect._nls_numeric(), 1))
                THEN pa_dialect._round_number(value, pa_dialect._num(unit), false)
                WHEN unit <> '' AND value IS NOT NULL
                THEN CASE WHEN pa_dialect._date_unit(unit) IS NOT NULL THEN pa_dialect._fail(
                    'ORA-00932: inconsistent datatypes: expected DATE got NUMBER')::numeric END END
$$;
CREATE OR REPLACE FUNCTION pa_dialect.trunc(value text, unit text) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN pa_dialect._is_number_text(unit, left(pa_dialect._nls_numeric(), 1))
                THEN pa_dialect._text(pa_dialect._round_number(pa_dialect._num(value), pa_dialect._num(unit), false))
                WHEN unit <> '' AND value <> ''
                THEN pa_dialect._text(pa_dialect._trunc_date(pa_dialect.ora_as_date(value),
                                                             pa_dialect._date_unit(unit))) END
$$;

CREATE OR REPLACE FUNCTION pa_dialect.round(value numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT pa_dialect._round_number(value, 0, true) $$;
CREATE OR REPLACE FUNCTION pa_dialect.round(value text) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT pa_dialect._round_number(pa_dialect._num(value), 0, true) $$;
CREATE OR REPLACE FUNCTION pa_dialect.round(value timestamp) RETURNS timestamp
LANGUAGE sql STABLE AS $$ SELECT pa_dialect._round_date(pa_dialect._check_date(value), 'day') $$;
CREATE OR REPLACE FUNCTION pa_dialect.round(value numeric, places numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT pa_dialect._round_number(value, places, true) $$;
CREATE OR REPLACE FUNCTION pa_dialect.round(value text, places numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT pa_dialect._round_number(pa_dialect._num(value), places, true) $$;
CREATE OR REPLACE FUNCTION pa_dialect.round(value timestamp, unit text) RETURNS timestamp
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN unit <> '' THEN pa_dialect._round_date(pa_dialect._check_date(value),
                                                             pa_dialect._date_unit(unit)) END
$$;
CREATE OR REPLACE FUNCTION pa_dialect.round(value numeric, unit text) RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN pa_dialect._is_number_text(unit, left(pa_dialect._nls_numeric(), 1))
                THEN pa_dialect._round_number(value, pa_dialect._num(unit), true)
                WHEN unit <> '' AND value IS NOT NULL
                THEN CASE WHEN pa_dialect._date_unit(unit) IS NOT NULL THEN pa_dialect._fail(
                    'ORA-00932: inconsistent datatypes: expected DATE got NUMBER')::numeric END END
$$;
CREATE OR REPLACE FUNCTION pa_dialect.round(value text, unit text) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN pa_dialect._is_number_text(unit, left(pa_dialect._nls_numeric(), 1))
                THEN pa_dialect._text(pa_dialect._round_number(pa_dialect._num(value), pa_dialect._num(unit), true))
                WHEN unit <> '' AND value <> ''
                THEN pa_dialect._text(pa_dialect._round_date(pa_dialect.ora_as_date(value),
                                                             pa_dialect._date_unit(unit))) END
$$;

CREATE OR REPLACE FUNCTION pa_dialect.mod(dividend anyelement, divisor anycompatible)
RETURNS numeric LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN y = 0 THEN trim_scale(x) ELSE trim_scale(mod(x, y)) END
    FROM (SELECT pa_dialect._num(dividend) AS x, pa_dialect._num(divisor) AS y) s
$$;

CREATE OR REPLACE FUNCTION pa_dialect.mod(dividend text, divisor anycompatible)
RETURNS numeric LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN y = 0 THEN trim_scale(x) ELSE trim_scale(mod(x, y)) END
    FROM (SELECT pa_dialect._num(dividend) AS x, pa_dialect._num(divisor) AS y) s
$$;

CREATE OR REPLACE FUNCTION pa_dialect.abs(value anycompatible) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT trim_scale(abs(pa_dialect._num(value))) $$;

CREATE OR REPLACE FUNCTION pa_dialect.sign(value anycompatible) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT trim_scale(sign(pa_dialect._num(value))) $$;

CREATE OR REPLACE FUNCTION pa_dialect.ceil(value anycompatible) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT trim_scale(ceil(pa_dialect._num(value))) $$;

CREATE OR REPLACE FUNCTION pa_dialect.floor(value anycompatible) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT trim_scale(floor(pa_dialect._num(value))) $$;

CREATE OR REPLACE FUNCTION pa_dialect._out_of_range(value numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT pa_dialect._fail(format('ORA-01428: argument ''%s'' is out of range',
                                   pa_dialect._text(value)))::numeric
$$;

CREATE OR REPLACE FUNCTION pa_dialect._power(x numeric, y numeric) RETURNS numeric
LANGUAGE plpgsql STABLE AS $$
DECLARE
    magnitude numeric;
BEGIN
    IF x IS NULL OR y IS NULL THEN
        RETURN NULL;
    END IF;
    IF x < 0 AND y <> trunc(y) THEN
        RETURN pa_dialect._out_of_range(x);
    END IF;
    IF x = 0 THEN
        IF y < 0 THEN
            PERFORM pa_dialect._fail('ORA-01426: numeric overflow');
        END IF;
        RETURN CASE WHEN y = 0 THEN 1 ELSE 0 END;
    END IF;
    magnitude := y * log(abs(x));
    IF magnitude >= 130 THEN
        PERFORM pa_dialect._fail('ORA-01426: numeric overflow');
    ELSIF magnitude < -1000 THEN
        RETURN 0;
    END IF;
    IF x = trunc(x) AND y = trunc(y) AND y >= 0 THEN
        RETURN pa_dialect.ora_as_number(trim_scale(power(x, y)));
    END IF;
    RETURN pa_dialect._digits15(power(x, y));
END $$;

CREATE OR REPLACE FUNCTION pa_dialect.power(value anyelement, exponent anycompatible)
RETURNS numeric LANGUAGE sql STABLE AS $$
    SELECT pa_dialect._power(pa_dialect._num(value), pa_dialect._num(exponent))
$$;

CREATE OR REPLACE FUNCTION pa_dialect.power(value text, exponent anycompatible)
RETURNS numeric LANGUAGE sql STABLE AS $$
    SELECT pa_dialect._power(pa_dialect._num(value), pa_dialect._num(exponent))
$$;

CREATE OR REPLACE FUNCTION pa_dialect.sqrt(value anycompatible) RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN x < 0 THEN pa_dialect._out_of_range(x) ELSE pa_dialect._digits15(sqrt(x)) END
    FROM (SELECT pa_dialect._num(value) AS x) s
$$;

-- Division (the / operator): by zero fails with ORA-01476. Written without a sub-select so that
-- the server writes it into the statement (a function it calls costs the statement a planning
-- of its body at every execution).
CREATE OR REPLACE FUNCTION pa_dialect.ora_div(dividend anyelement, divisor anycompatible)
RETURNS numeric LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN pa_dialect._num(divisor) = 0 AND pa_dialect._num(dividend) IS NOT NULL
                THEN pa_dialect._fail_on('ORA-01476: divisor is equal to zero', pa_dialect._num(dividend))
                ELSE pa_dialect._digits15(pa_dialect._num(dividend) / pa_dialect._num(divisor)) END
$$;

CREATE OR REPLACE FUNCTION pa_dialect.ora_div(dividend text, divisor anycompatible)
RETURNS numeric LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN x IS NULL OR y IS NULL THEN NULL
                WHEN y = 0 THEN pa_dialect._fail('ORA-01476: divisor is equal to zero')::numeric
                ELSE pa_dialect._digits15(x / y) END
    FROM (SELECT pa_dialect._num(dividend) AS x, pa_dialect._num(divisor) AS y) s
$$;

-- ------------------------------------------------------------------------------------------
-- Texts

-- A value joined into a || chain: as its text; binary data cannot be joined.
CREATE OR REPLACE FUNCTION pa_dialect.ora_text(value text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT nullif(value, '') $$;
CREATE OR REPLACE FUNCTION pa_dialect.ora_text(value numeric) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT pa_dialect._text(value) $$;
CREATE OR REPLACE FUNCTION pa_dialect.ora_text(value timestamp) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT pa_dialect._text(value) $$;
CREATE OR REPLACE FUNCTION pa_dialect.ora_text(value bytea) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN value <> ''::bytea THEN pa_dialect._fail(
        'ORA-00932: inconsistent datatypes: expected CHAR got BLOB') END
$$;

-- The texts joined, NULL ones as empty; NULL when all are.
CREATE OR REPLACE FUNCTION pa_dialect.ora_concat(VARIADIC parts text[]) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT nullif(array_to_string(parts, ''), '') $$;

CREATE OR REPLACE FUNCTION pa_dialect.concat(first anyelement, second anycompatible) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT pa_dialect.ora_concat(pa_dialect.ora_text(first), pa_dialect.ora_text(second))
$$;

CREATE OR REPLACE FUNCTION pa_dialect.concat(first text, second anycompatible) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT pa_dialect.ora_concat(pa_dialect.ora_text(first), pa_dialect.ora_text(second))
$$;

CREATE OR REPLACE FUNCTION pa_dialect._pad(value text, width numeric, fill text, left_side boolean)
RETURNS text LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN value IS NULL OR w IS NULL OR fill IS NULL OR fill = '' OR w < 1 THEN NULL
                WHEN left_side THEN nullif(lpad(value, least(w, 32767)::int, fill), '')
                ELSE nullif(rpad(value, least(w, 32767)::int, fill), '') END
    FROM (SELECT pa_dialect._int(width) AS w) s
$$;

CREATE OR REPLACE FUNCTION pa_dialect.lpad(value anycompatible, width numeric) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT pa_dialect._pad(pa_dialect._text(value), width, ' ', true) $$;
CREATE OR REPLACE FUNCTION pa_dialect.lpad(value anyelement, width numeric, fill anycompatible)
RETURNS text LANGUAGE sql STABLE AS $$
    SELECT pa_dialect._pad(pa_dialect._text(value), width, pa_dialect._text(fill), true)
$$;

CREATE OR REPLACE FUNCTION pa_dialect.lpad(value text, width numeric, fill anycompatible)
RETURNS text LANGUAGE sql STABLE AS $$
    SELECT pa_dialect._pad(pa_dialect._text(value), width, pa_dialect._text(fill), true)
$$;
CREATE OR REPLACE FUNCTION pa_dialect.rpad(value anycompatible, width numeric) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT pa_dialect._pad(pa_dialect._text(value), width, ' ', false) $$;
CREATE OR REPLACE FUNCTION pa_dialect.rpad(value anyelement, width numeric, fill anycompatible)
RETURNS text LANGUAGE sql STABLE AS $$
    SELECT pa_dialect._pad(pa_dialect._text(value), width, pa_dialect._text(fill), false)
$$;

CREATE OR REPLACE FUNCTION pa_dialect.rpad(value text, width numeric, fill anycompatible)
RETURNS text LANGUAGE sql STABLE AS $$
    SELECT pa_dialect._pad(pa_dialect._text(value), width, pa_dialect._text(fill), false)
$$;

-- SUBSTR: position 0 is 1, a negative position counts from the end; NULL outside the text.
CREATE OR REPLACE FUNCTION pa_dialect._substr(value text, start numeric, count numeric, counted boolean)
RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    len bigint := char_length(value);
    p numeric;
    c numeric;
BEGIN
    IF value IS NULL OR value = '' OR start IS NULL OR (counted AND count IS NULL) THEN
        RETURN NULL;
    END IF;
    p := trunc(start);
    IF p = 0 THEN
        p := 1;
    ELSIF p < 0 THEN
        p := len + p + 1;
    END IF;
    IF p < 1 OR p > len THEN
        RETURN NULL;
    END IF;
    c := len - p + 1;
    IF counted THEN
        IF trunc(count) < 1 THEN
            RETURN NULL;
        END IF;
        c := least(c, trunc(count));
    END IF;
    RETURN nullif(substr(value, p::int, c::int), '');
END $$;

CREATE OR REPLACE FUNCTION pa_dialect.substr(value anycompatible, start numeric) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT pa_dialect._substr(pa_dialect._text(value), start, NULL, false) $$;
CREATE OR REPLACE FUNCTION pa_dialect.substr(value anycompatible, start numeric, count numeric)
RETURNS text LANGUAGE sql STABLE AS $$
    SELECT pa_dialect._substr(pa_dialect._text(value), start, count, true)
$$;

-- INSTR: the position of the occurrence-th match from a position (negative: searching back
-- from that position counted from the end); 0 when there is none.
CREATE OR REPLACE FUNCTION pa_dialect._instr(value text, sub text, position_from numeric,
                                             occurrence numeric)
RETURNS numeric LANGUAGE plpgsql STABLE AS $$
DECLARE
    len bigint := char_length(value);
    sub_len int := char_length(sub);
    p numeric;
    o numeric;
    k bigint;
    found bigint := 0;
    hit int;
    seen numeric := 0;
BEGIN
    IF value IS NULL OR value = '' OR sub IS NULL OR sub = '' OR position_from IS NULL
       OR occurrence IS NULL THEN
        RETURN NULL;
    END IF;
    p := trunc(position_from);
    o := trunc(occurrence);
    IF o < 1 THEN
        RETURN pa_dialect._out_of_range(o);
    END IF;
    IF p = 0 THEN
        RETURN 0;
    END IF;
    IF p > 0 THEN
        IF p > len THEN
            RETURN 0;
        END IF;
        k := p::bigint;
        LOOP
            hit := strpos(substr(value, k::int), sub);
            IF hit = 0 THEN
                RETURN 0;
            END IF;
            found := k + hit - 1;
            seen := seen + 1;
            EXIT WHEN seen >= o;
            k := found + 1;
        END LOOP;
        RETURN found;
    END IF;
    IF len + p < 0 THEN
        RETURN 0;
    END IF;
    k := (len + p + 1)::bigint; -- the last position where a match may start
    WHILE k >= 1 LOOP
        IF substr(value, k::int, sub_len) = sub THEN
            seen := seen + 1;
            IF seen >= o THEN
                RETURN k;
            END IF;
        END IF;
        k := k - 1;
    END LOOP;
    RETURN 0;
END $$;

CREATE OR REPLACE FUNCTION pa_dialect.instr(value anyelement, sub anycompatible) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT pa_dialect._instr(pa_dialect._text(value), pa_dialect._text(sub), 1, 1) $$;

CREATE OR REPLACE FUNCTION pa_dialect.instr(value text, sub anycompatible) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT pa_dialect._instr(pa_dialect._text(value), pa_dialect._text(sub), 1, 1) $$;
CREATE OR REPLACE FUNCTION pa_dialect.instr(value anyelement, sub anycompatible, position_from numeric)
RETURNS numeric LANGUAGE sql STABLE AS $$
    SELECT pa_dialect._instr(pa_dialect._text(value), pa_dialect._text(sub), position_from, 1)
$$;

CREATE OR REPLACE FUNCTION pa_dialect.instr(value text, sub anycompatible, position_from numeric)
RETURNS numeric LANGUAGE sql STABLE AS $$
    SELECT pa_dialect._instr(pa_dialect._text(value), pa_dialect._text(sub), position_from, 1)
$$;
CREATE OR REPLACE FUNCTION pa_dialect.instr(value anyelement, sub anycompatible, position_from numeric,
                                            occurrence numeric)
RETURNS numeric LANGUAGE sql STABLE AS $$
    SELECT pa_dialect._instr(pa_dialect._text(value), pa_dialect._text(sub), position_from, occurrence)
$$;

CREATE OR REPLACE FUNCTION pa_dialect.instr(value text, sub anycompatible, position_from numeric,
                                            occurrence numeric)
RETURNS numeric LANGUAGE sql STABLE AS $$
    SELECT pa_dialect._instr(pa_dialect._text(value), pa_dialect._text(sub), position_from, occurrence)
$$;

CREATE OR REPLACE FUNCTION pa_dialect.length(value text) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT nullif(char_length(value), 0) $$;
CREATE OR REPLACE FUNCTION pa_dialect.length(value numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT char_length(pa_dialect._text(value)) $$;
CREATE OR REPLACE FUNCTION pa_dialect.length(value timestamp) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT char_length(pa_dialect._text(value)) $$;
CREATE OR REPLACE FUNCTION pa_dialect.length(value bytea) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT nullif(octet_length(value), 0) $$;

CREATE OR REPLACE FUNCTION pa_dialect.upper(value anycompatible) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT upper(pa_dialect._text(value) COLLATE pa_dialect.unicode_chars) $$;
CREATE OR REPLACE FUNCTION pa_dialect.lower(value anycompatible) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT lower(pa_dialect._text(value) COLLATE pa_dialect.unicode_chars) $$;
-- Words are runs of letters and digits: the first character upper case, the others lower.
CREATE OR REPLACE FUNCTION pa_dialect.initcap(value anycompatible) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT initcap(pa_dialect._text(value) COLLATE pa_dialect.unicode_chars) $$;

CREATE OR REPLACE FUNCTION pa_dialect.trim(value anycompatible) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT nullif(btrim(pa_dialect._text(value), ' '), '') $$;
CREATE OR REPLACE FUNCTION pa_dialect.ltrim(value anycompatible) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT nullif(ltrim(pa_dialect._text(value), ' '), '') $$;
CREATE OR REPLACE FUNCTION pa_dialect.ltrim(value anyelement, set_chars anycompatible) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT nullif(ltrim(pa_dialect._text(value), pa_dialect._text(set_chars)), '')
$$;

CREATE OR REPLACE FUNCTION pa_dialect.ltrim(value text, set_chars anycompatible) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT nullif(ltrim(pa_dialect._text(value), pa_dialect._text(set_chars)), '')
$$;
CREATE OR REPLACE FUNCTION pa_dialect.rtrim(value anycompatible) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT nullif(rtrim(pa_dialect._text(value), ' '), '') $$;
CREATE OR REPLACE FUNCTION pa_dialect.rtrim(value anyelement, set_chars anycompatible) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT nullif(rtrim(pa_dialect._text(value), pa_dialect._text(set_chars)), '')
$$;

CREATE OR REPLACE FUNCTION pa_dialect.rtrim(value text, set_chars anycompatible) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT nullif(rtrim(pa_dialect._text(value), pa_dialect._text(set_chars)), '')
$$;

-- TRIM(LEADING|TRAILING|BOTH c FROM s) as ora_trim('L'|'T'|'B', c, s).
-- (Written into the statement by the server: the mode is nearly always a constant, folded then.)
CREATE OR REPLACE FUNCTION pa_dialect._ora_trim(mode text, set_char text, value text) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN set_char IS NULL OR value IS NULL THEN NULL
                WHEN char_length(set_char) <> 1
                THEN pa_dialect._fail_on('ORA-30001: trim set should have only one character', value)
                ELSE CASE coalesce(upper(nullif(btrim(mode, E' \t\n\r\f\v'), '')), 'B')
                         WHEN 'L' THEN nullif(ltrim(value, set_char), '')
                         WHEN 'T' THEN nullif(rtrim(value, set_char), '')
                         WHEN 'B' THEN nullif(btrim(value, set_char), '')
                         ELSE value END END
$$;

CREATE OR REPLACE FUNCTION pa_dialect.ora_trim(mode text, set_char anycompatible, value anyelement)
RETURNS text LANGUAGE sql STABLE AS $$
    SELECT pa_dialect._ora_trim(mode, pa_dialect._text(set_char), pa_dialect._text(value))
$$;

CREATE OR REPLACE FUNCTION pa_dialect.ora_trim(mode text, set_char anycompatible, value text)
RETURNS text LANGUAGE sql STABLE AS $$
    SELECT pa_dialect._ora_trim(mode, pa_dialect._text(set_char), pa_dialect._text(value))
$$;

CREATE OR REPLACE FUNCTION pa_dialect.replace(value anyelement, search anycompatible) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN pa_dialect._text(search) IS NULL THEN pa_dialect._text(value)
                ELSE nullif(replace(pa_dialect._text(value), pa_dialect._text(search), ''), '') END
$$;

CREATE OR REPLACE FUNCTION pa_dialect.replace(value text, search anycompatible) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN pa_dialect._text(search) IS NULL THEN pa_dialect._text(value)
                ELSE nullif(replace(pa_dialect._text(value), pa_dialect._text(search), ''), '') END
$$;
CREATE OR REPLACE FUNCTION pa_dialect.replace(value anyelement, search anycompatible, replacement text)
RETURNS text LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN pa_dialect._text(search) IS NULL THEN pa_dialect._text(value)
                ELSE nullif(replace(pa_dialect._text(value), pa_dialect._text(search),
                                    coalesce(replacement, '')), '') END
$$;

CREATE OR REPLACE FUNCTION pa_dialect.replace(value text, search anycompatible, replacement text)
RETURNS text LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN pa_dialect._text(search) IS NULL THEN pa_dialect._text(value)
                ELSE nullif(replace(pa_dialect._text(value), pa_dialect._text(search),
                                    coalesce(replacement, '')), '') END
$$;

-- CHR: codes below 256 are that character; larger ones the bytes of a character in UTF-8
-- (else a code point).
CREATE OR REPLACE FUNCTION pa_dialect.chr(code numeric) RETURNS text
LANGUAGE plpgsql STABLE AS $$
DECLARE
    c bigint := pa_dialect._int(code);
    hex text;
    decoded text;
BEGIN
    IF c IS NULL THEN
        RETURN NULL;
    END IF;
    IF c < 0 OR c > 4294967295 THEN
        RETURN pa_dialect._out_of_range(c);
    END IF;
    IF c < 256 THEN
        RETURN chr(c::int);
    END IF;
    hex := to_hex(c);
    IF length(hex) % 2 = 1 THEN
        hex := '0' || hex;
    END IF;
    BEGIN
        decoded := convert_from(decode(hex, 'hex'), 'UTF8');
    EXCEPTION WHEN OTHERS THEN
        decoded := NULL;
    END;
    IF decoded IS NOT NULL AND char_length(decoded) = 1 THEN
        RETURN decoded;
    END IF;
    IF c > 1114111 THEN
        RETURN pa_dialect._out_of_range(c);
    END IF;
    RETURN chr(c::int);
END $$;

CREATE OR REPLACE FUNCTION pa_dialect.ascii(value anycompatible) RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN c < 256 THEN c
                ELSE ('x' || lpad(encode(convert_to(chr(c), 'UTF8'), 'hex'), 16, '0'))::bit(64)::bigint END
    FROM (SELECT ascii(pa_dialect._text(value)) AS c) s
$$;

CREATE OR REPLACE FUNCTION pa_dialect.translate(value anyelement, from_chars anycompatible,
                                                to_chars text)
RETURNS text LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN f IS NULL OR t IS NULL THEN NULL ELSE nullif(translate(v, f, t), '') END
    FROM (SELECT pa_dialect._text(value) AS v, pa_dialect._text(from_chars) AS f,
                 nullif(to_chars, '') AS t) s
$$;

CREATE OR REPLACE FUNCTION pa_dialect.translate(value text, from_chars anycompatible,
                                                to_chars text)
RETURNS text LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN f IS NULL OR t IS NULL THEN NULL ELSE nullif(translate(v, f, t), '') END
    FROM (SELECT pa_dialect._text(value) AS v, pa_dialect._text(from_chars) AS f,
                 nullif(to_chars, '') AS t) s
$$;

-- ------------------------------------------------------------------------------------------
-- Dates

CREATE OR REPLACE FUNCTION pa_dialect._days_in_month(y int, m int) RETURNS int
LANGUAGE sql IMMUTABLE AS $$
    SELECT extract(day FROM (make_date(y, m, 1) + interval '1 month' - interval '1 day'))::int
$$;

CREATE OR REPLACE FUNCTION pa_dialect._add_months(value timestamp, months numeric) RETURNS timestamp
LANGUAGE plpgsql STABLE AS $$
DECLARE
    y int;
    m int;
    d int;
    total bigint;
    ny bigint;
    nm int;
    days int;
BEGIN
    IF value IS NULL OR months IS NULL THEN
        RETURN NULL;
    END IF;
    value := pa_dialect._check_date(value);
    y := extract(year FROM value);
    m := extract(month FROM value);
    d := extract(day FROM value);
    total := y::bigint * 12 + (m - 1) + greatest(-200000, least(200000, pa_dialect._int(months)));
    ny := CASE WHEN total >= 0 THEN total / 12 ELSE -((-total + 11) / 12) END;
    nm := (total - ny * 12)::int + 1;
    IF ny < -4713 OR ny > 9999 OR ny = 0 THEN
        PERFORM pa_dialect._fail('ORA-01841: (full) year must be between -4713 and +9999, and not be 0');
    END IF;
    days := pa_dialect._days_in_month(ny::int, nm);
    IF d > days OR d = pa_dialect._days_in_month(y, m) THEN
        d := days;
    END IF;
    RETURN make_date(ny::int, nm, d) + (value - date_trunc('day', value));
END $$;

CREATE OR REPLACE FUNCTION pa_dialect.add_months(value anycompatible, months numeric) RETURNS timestamp
LANGUAGE sql STABLE AS $$ SELECT pa_dialect._add_months(pa_dialect.ora_as_date(value), months) $$;

CREATE OR REPLACE FUNCTION pa_dialect.last_day(value anycompatible) RETURNS timestamp
LANGUAGE sql STABLE AS $$
    SELECT date_trunc('month', d) + interval '1 month' - interval '1 day' + (d - date_trunc('day', d))
    FROM (SELECT pa_dialect.ora_as_date(value) AS d) s
$$;

-- Whole months when both days are the same day of the month or both the last; else the days
-- (with their times) as 31sts of a month.
CREATE OR REPLACE FUNCTION pa_dialect._months_between(a timestamp, b timestamp) RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN a IS NULL OR b IS NULL THEN NULL
                WHEN d1 = d2 OR (d1 = pa_dialect._days_in_month(y1, m1) AND d2 = pa_dialect._days_in_month(y2, m2))
                THEN months
                ELSE pa_dialect._digits15(months + ((d1 - d2) + extract(epoch FROM (a::time - b::time)) / 86400) / 31) END
    FROM (SELECT (y1 - y2) * 12 + (m1 - m2) AS months, y1, y2, m1, m2, d1, d2
          FROM (SELECT extract(year FROM a)::int AS y1, extract(year FROM b)::int AS y2,
                       extract(month FROM a)::int AS m1, extract(month FROM b)::int AS m2,
                       extract(day FROM a)::int AS d1, extract(day FROM b)::int AS d2) p) q
$$;

CREATE OR REPLACE FUNCTION pa_dialect.months_between(first anyelement, second anycompatible)
RETURNS numeric LANGUAGE sql STABLE AS $$
    SELECT pa_dialect._months_between(pa_dialect.ora_as_date(first), pa_dialect.ora_as_date(second))
$$;

CREATE OR REPLACE FUNCTION pa_dialect.months_between(first text, second anycompatible)
RETURNS numeric LANGUAGE sql STABLE AS $$
    SELECT pa_dialect._months_between(pa_dialect.ora_as_date(first), pa_dialect.ora_as_date(second))
$$;

CREATE OR REPLACE FUNCTION pa_dialect._next_day(value timestamp, day_name text) RETURNS timestamp
LANGUAGE plpgsql STABLE AS $$
DECLARE
    days constant text[] := ARRAY['SUN', 'MON', 'TUE', 'WED', 'THU', 'FRI', 'SAT'];
    name text := upper(btrim(day_name, E' \t\n\r\f\v') COLLATE "C");
    target int := 0;
    ahead int;
BEGIN
    IF value IS NULL OR day_name IS NULL OR day_name = '' THEN
        RETURN NULL;
    END IF;
    IF length(name) >= 3 THEN
        target := coalesce(array_position(days, left(name, 3)), 0);
    END IF;
    IF target = 0 THEN
        PERFORM pa_dialect._fail('ORA-01846: not a valid day of the week');
    END IF;
    ahead := (target - (extract(dow FROM value)::int + 1) + 7) % 7;
    RETURN pa_dialect._check_date(value + CASE WHEN ahead = 0 THEN 7 ELSE ahead END * interval '1 day');
END $$;

CREATE OR REPLACE FUNCTION pa_dialect.next_day(value anycompatible, day_name text) RETURNS timestamp
LANGUAGE sql STABLE AS $$ SELECT pa_dialect._next_day(pa_dialect.ora_as_date(value), day_name) $$;

-- date - date: the days between, the times as fractions of a day.
CREATE OR REPLACE FUNCTION pa_dialect.ora_date_diff(a timestamp, b timestamp) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT pa_dialect._digits15(extract(epoch FROM (a - b)) / 86400) $$;

-- date + days and date - days: the fraction is a time of day, rounded to the second.
CREATE OR REPLACE FUNCTION pa_dialect._date_plus(value timestamp, days numeric) RETURNS timestamp
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN abs(days) > 4000000 AND value IS NOT NULL
                THEN pa_dialect._fail_on(CASE WHEN abs(days) >= 1e126 THEN 'ORA-01426: numeric overflow'
                                              ELSE 'ORA-01841: (full) year must be between -4713 and +9999, and not be 0' END,
                                         value)
                WHEN value + round(days * 86400) * interval '1 second' >= '10000-01-01'::timestamp
                THEN pa_dialect._fail_on('ORA-01841: (full) year must be between -4713 and +9999, and not be 0', value)
                ELSE value + round(days * 86400) * interval '1 second' END
$$;

CREATE OR REPLACE FUNCTION pa_dialect._date_plus_reversed(days numeric, value timestamp)
RETURNS timestamp LANGUAGE sql STABLE AS $$ SELECT pa_dialect._date_plus(value, days) $$;

CREATE OR REPLACE FUNCTION pa_dialect._date_minus(value timestamp, days numeric) RETURNS timestamp
LANGUAGE sql STABLE AS $$ SELECT pa_dialect._date_plus(value, -days) $$;

DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_operator o JOIN pg_namespace s ON s.oid = o.oprnamespace
                   WHERE s.nspname = 'pa_dialect' AND o.oprname = '+'
                     AND o.oprleft = 'timestamp'::regtype AND o.oprright = 'numeric'::regtype
                     AND o.oprcode <> 0) THEN
        CREATE OPERATOR pa_dialect.+ (LEFTARG = timestamp, RIGHTARG = numeric,
                                      FUNCTION = pa_dialect._date_plus, COMMUTATOR = OPERATOR(pa_dialect.+));
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pg_operator o JOIN pg_namespace s ON s.oid = o.oprnamespace
                   WHERE s.nspname = 'pa_dialect' AND o.oprname = '+'
                     AND o.oprleft = 'numeric'::regtype AND o.oprright = 'timestamp'::regtype
                     AND o.oprcode <> 0) THEN
        CREATE OPERATOR pa_dialect.+ (LEFTARG = numeric, RIGHTARG = timestamp,
                                      FUNCTION = pa_dialect._date_plus_reversed,
                                      COMMUTATOR = OPERATOR(pa_dialect.+));
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pg_operator o JOIN pg_namespace s ON s.oid = o.oprnamespace
                   WHERE s.nspname = 'pa_dialect' AND o.oprname = '-'
                     AND o.oprleft = 'timestamp'::regtype AND o.oprright = 'numeric'::regtype
                     AND o.oprcode <> 0) THEN
        CREATE OPERATOR pa_dialect.- (LEFTARG = timestamp, RIGHTARG = numeric,
                                      FUNCTION = pa_dialect._date_minus);
    END IF;
END $$;

-- ------------------------------------------------------------------------------------------
-- DECODE(expr, search1, result1, ..., [default]) written as a call, for up to 8 pairs: the
-- expression and the searches as numbers, texts or dates (compared as ora_decode_match
-- compares them), the results of one type.
DO $$
DECLARE
    families constant text[] := ARRAY['numeric numeric', 'text text', 'text numeric',
                                      'numeric text', 'timestamp timestamp'];
    expr_type text;
    search_type text;
    args text;
    searches text;
    cases text;
BEGIN
    FOREACH expr_type IN ARRAY families LOOP
        search_type := split_part(expr_type, ' ', 2);
        expr_type := split_part(expr_type, ' ', 1);
        FOR pairs IN 1 .. 8 LOOP
            FOR with_default IN 0 .. 1 LOOP
                args := 'expr ' || expr_type;
                searches := '';
                cases := '';
                FOR k IN 1 .. pairs LOOP
                    args := args || format(', search%s %s, result%s anycompatible', k, search_type, k);
                    searches := searches || format(', search%s', k);
                    cases := cases || format(' WHEN %s THEN result%s', k, k);
                END LOOP;
                IF with_default = 1 THEN
                    args := args || ', fallback anycompatible';
                    cases := cases || ' ELSE fallback';
                END IF;
                EXECUTE format(
                    'CREATE OR REPLACE FUNCTION pa_dialect.decode(%s) RETURNS anycompatible '
                    'LANGUAGE sql STABLE AS $f$ SELECT CASE WHEN r::text <> %L THEN r END FROM '
                    '(SELECT CASE pa_dialect.ora_decode_match(expr%s)%s END AS r) s $f$',
                    args, '', searches, cases);
            END LOOP;
        END LOOP;
    END LOOP;
END $$;
