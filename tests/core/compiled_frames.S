// Functions as a compiler would emit them, for exceptions_test.cpp.

        .intel_syntax noprefix

        .macro  marker code
        .byte   0xE9
        .long   4, \code
        .endm

        .macro  handler slot, skip
        .byte   0xE9
        .long   \skip - . - 4, 0x411
        .short  0, \slot
        .endm

        .macro  function name
        .globl  \name
        .type   \name, @function
\name:  push    rbp
        mov     rbp, rsp
        sub     rsp, 48
        .endm

        .text

// int NestedTry(first, inner, inHandler): 0 without an exception, 1 from the inner handler, 2 from the outer one.
//   Try: first(): Try: inner(): Catch: inHandler(): End: Catch: End
        function NestedTry
        mov     [rbp - 8], rsi
        mov     [rbp - 16], rdx
        mov     dword ptr [rbp - 20], 0
        marker  0x412
        call    rdi
        marker  0x412
        call    [rbp - 8]
        handler 0, 1f
        mov     dword ptr [rbp - 20], 1
        call    [rbp - 16]
1:      marker  0x413
        handler 0, 2f
        mov     dword ptr [rbp - 20], 2
2:      marker  0x413
        mov     eax, [rbp - 20]
        leave
        ret

// void WithoutReturnSequence(call): ends as optimised code can, right before a stranger's handler.
        function WithoutReturnSequence
        .cfi_startproc
        call    rdi
        leave
        nop
        ret
        .cfi_endproc
        handler 0, 1f
        ud2
1:

// RuntimeObject* WithTables(unprotected, protected): the exception that the second call raised.
        function WithTables
.Lstart:
        mov     [rbp - 8], rsi
.Lcall1:
        call    rdi
        nop
.Lcall2:
        call    [rbp - 8]
.Lafter:
        xor     eax, eax
        leave
        ret
.Lpad:  call    TakeCurrentException@PLT
        leave
        ret
.Lend:

        .section .rodata
.Lcie:  .long   1f - . - 4, 0
        .byte   1
        .asciz  "zPLR"
        .uleb128 1
        .sleb128 -8
        .byte   16
        .uleb128 7
        .byte   0x9B                    // indirect, relative, signed 32 bits
        .long   .Lpersonality - .
        .byte   0x1B, 0x1B
1:
        .globl  kWithTablesFDE
kWithTablesFDE:
        .long   1f - . - 4
        .long   . - .Lcie
        .long   .Lstart - .
        .long   .Lend - .Lstart
        .uleb128 4
        .long   .Llsda - .
1:
.Llsda: .byte   0xFF, 0xFF, 0x01
        .uleb128 2f - 1f
1:      .uleb128 .Lcall1 - .Lstart, .Lcall2 - .Lcall1 - 1, 0, 0
        .uleb128 .Lcall2 - .Lstart, .Lafter - .Lcall2, .Lpad - .Lstart, 1
2:

        .data
.Lpersonality:
        .quad   0

        .section .note.GNU-stack, "", @progbits
